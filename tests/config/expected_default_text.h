#pragma once

#include <string>

namespace zarvo::test {

// The built-in default text of the configuration file, line by line.
inline const std::string expectedDefaultText =
    "; ZARVO Server GUI configuration\n"
    "; Restart the application after changing this file.\n"
    "\n"
    "[gui]\n"
    "examples_builtin_enable=true\n"
    "\n"
    "[shortcuts]\n"
    "sidebar_toggle=Win+Tab\n"
    "fullscreen=F11\n"
    "map_monitor_fullscreen=Ctrl+F11\n"
    "simulation_run=Ctrl+R\n"
    "simulation_run_alternate=Shift+Enter\n"
    "map_zoom_in=E\n"
    "map_zoom_out=Q\n"
    "map_pan_up=W\n"
    "map_pan_down=S\n"
    "map_pan_left=A\n"
    "map_pan_right=D\n"
    "map_provider_arcgis_sat=F1\n"
    "map_provider_openstreetmap=F2\n"
    "map_provider_opentopomap=F3\n"
    "map_provider_cycloosm=F4\n"
    "map_editor_select=Esc\n"
    "map_editor_delete=Del\n"
    "map_editor_add_pipe=1\n"
    "map_editor_add_junction=2\n"
    "map_editor_add_valve=3\n"
    "map_editor_add_demand_point=4\n"
    "map_editor_add_pump=5\n"
    "map_editor_add_tank=6\n"
    "map_editor_add_power_source=7\n"
    "map_editor_add_reservoir=8\n"
    "map_editor_add_note=9\n"
    "\n"
    "[map_navigation]\n"
    "scroll_zoom_sensitivity=0.5\n"
    "mouse_3d_pan_sensitivity=0.8\n"
    "orbit_3d_sensitivity=0.8\n"
    "\n"
    "[map_performance]\n"
    "terrain_lod_target_cell_size_px=32\n"
    "terrain_max_detail_zoom=14\n"
    "terrain_full_detail_zoom=19\n"
    "\n"
    "[map_server]\n"
    "base_url=http://localhost:80\n"
    "api_key=\n"
    "delete_api_key=\n";

} // namespace zarvo::test
