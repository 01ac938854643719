# The albedo atlases of the 3D tank and reservoir models in the
# "resources" collection, painted by zarvo_map3d_artwork into the build tree.
add_executable(zarvo_map3d_artwork
  "${CMAKE_CURRENT_LIST_DIR}/map3d_artwork.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/map3d_artwork.h"
  "${CMAKE_CURRENT_LIST_DIR}/map3d_artwork_main.cpp")
zarvo_warnings(zarvo_map3d_artwork)
target_link_libraries(zarvo_map3d_artwork PRIVATE Qt6::Gui)

set(zarvo_map3d_images
  "${zarvo_resources_dir}/map-3d/tank_albedo.png"
  "${zarvo_resources_dir}/map-3d/reservoir_albedo.png")
add_custom_command(OUTPUT ${zarvo_map3d_images}
  COMMAND zarvo_map3d_artwork "${zarvo_resources_dir}/map-3d"
  DEPENDS zarvo_map3d_artwork
  COMMENT "Painting the 3D model albedo atlases")
