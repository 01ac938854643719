# The editor's entity icons, the top control bar's, the inspector's icons,
# the main window's navigation and application icons and the map HUD's
# button images (which the bar's fullscreen button shows too),
# painted by zarvo_editor_icon_artwork into the build tree at the sizes they
# are shown.
add_executable(zarvo_editor_icon_artwork
  "${CMAKE_CURRENT_LIST_DIR}/editor_icon_artwork.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/editor_icon_artwork.h"
  "${CMAKE_CURRENT_LIST_DIR}/editor_icon_artwork_main.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/control_icon_artwork.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/control_icon_artwork.h"
  "${CMAKE_CURRENT_LIST_DIR}/hud_icon_artwork.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/hud_icon_artwork.h"
  "${CMAKE_CURRENT_LIST_DIR}/icon_canvas.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/icon_canvas.h"
  "${CMAKE_CURRENT_LIST_DIR}/inspector_icon_artwork.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/inspector_icon_artwork.h"
  "${CMAKE_CURRENT_LIST_DIR}/shared_icon_painters.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/shared_icon_painters.h"
  "${CMAKE_CURRENT_LIST_DIR}/shell_icon_artwork.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/shell_icon_artwork.h")
zarvo_warnings(zarvo_editor_icon_artwork)
target_link_libraries(zarvo_editor_icon_artwork PRIVATE Qt6::Gui)

set(zarvo_editor_icon_names junction reservoir tower pipe pump valve demand_point electricity remove
  energy geomarker target download_export tower_large inspector_dash settings_2 sim_meas
  inspector_quality sensor lake simulation_start simulation_stop simulation_success
  simulation_warning simulation_error dashboard settings save crosshair fullscreen fullscreen_undo
  zoom_in zoom_out dashboard_global map_edit map_monitor users alarm log zarvo_light_128)
set(zarvo_editor_icons "")
foreach(icon ${zarvo_editor_icon_names})
  list(APPEND zarvo_editor_icons "${zarvo_resources_dir}/icon/${icon}.png")
endforeach()
add_custom_command(OUTPUT ${zarvo_editor_icons}
  COMMAND zarvo_editor_icon_artwork "${zarvo_resources_dir}/icon"
  DEPENDS zarvo_editor_icon_artwork
  COMMENT "Painting the entity, control, inspector and HUD icons")
