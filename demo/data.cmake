# The demo's data files, packed from their JSON by the freshly built zartool
# ("data/ZAR_RT.kdb.json" becomes "ZAR_RT.kdb" in the demo folder), all in
# one run of the command authors use for whole games.
file(GLOB DEMO_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/*.json)
set(DEMO_DATA_FILES)
foreach(source ${DEMO_DATA_SOURCES})
  get_filename_component(packed ${source} NAME)
  string(REGEX REPLACE "\\.json$" "" packed ${packed})
  list(APPEND DEMO_DATA_FILES ${DEMO_DIR}/${packed})
endforeach()
add_custom_command(
  OUTPUT ${DEMO_DATA_FILES}
  COMMAND $<TARGET_FILE:zartool> pack-game ${CMAKE_CURRENT_SOURCE_DIR}/data ${DEMO_DIR}
  DEPENDS ${DEMO_DATA_SOURCES} zartool)
add_custom_target(demo_data DEPENDS ${DEMO_DATA_FILES})
add_dependencies(demo demo_data)
