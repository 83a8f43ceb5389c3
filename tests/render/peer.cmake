# The Cairo peer renderer and picture comparison, shared by the render tests and the compositor
# benchmark. Included from either place; defined once.
if(NOT TARGET zorvine_render_peer)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET GLOBAL cairo cairo-ft)
  add_library(zorvine_render_peer STATIC
    ${CMAKE_CURRENT_LIST_DIR}/cairo_peer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_compare.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenes.cpp)
  target_include_directories(zorvine_render_peer PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(zorvine_render_peer PUBLIC zorvine_runtime PkgConfig::CAIRO)
  zorvine_warnings(zorvine_render_peer)
endif()
