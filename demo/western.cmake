# A small Western-language game beside the demo: the demo's database, and its
# house with every text in French, stored in CP1252 (its ZAR_RT.ini says so).
# Its pictures and music are the demo's, through links to the demo's folders.
set(WESTERN_DIR ${PROJECT_BINARY_DIR}/demo-western)
set(WESTERN_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/western)
set(WESTERN_ASSET_FOLDERS Backdrop Battle CharSet ChipSet FaceSet GameOver Monster Movie Music Panorama Picture Sound
    System Title)
set(WESTERN_LINKS)
foreach(folder ${WESTERN_ASSET_FOLDERS})
  list(APPEND WESTERN_LINKS COMMAND ${CMAKE_COMMAND} -E create_symlink ../demo/${folder} ${WESTERN_DIR}/${folder})
endforeach()
add_custom_command(
  OUTPUT ${WESTERN_DIR}/ZAR_RT.kdb ${WESTERN_DIR}/ZAR_RT.kmt ${WESTERN_DIR}/Map0004.kmu ${WESTERN_DIR}/ZAR_RT.ini
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WESTERN_DIR}
  COMMAND $<TARGET_FILE:zartool> pack ${CMAKE_CURRENT_SOURCE_DIR}/data/ZAR_RT.kdb.json -o ${WESTERN_DIR}/ZAR_RT.kdb
          --encoding CP1252
  COMMAND $<TARGET_FILE:zartool> pack ${WESTERN_SOURCES}/ZAR_RT.kmt.json -o ${WESTERN_DIR}/ZAR_RT.kmt --encoding CP1252
  COMMAND $<TARGET_FILE:zartool> pack ${WESTERN_SOURCES}/Map0004.kmu.json -o ${WESTERN_DIR}/Map0004.kmu
          --encoding CP1252
  COMMAND ${CMAKE_COMMAND} -E copy ${WESTERN_SOURCES}/ZAR_RT.ini ${WESTERN_DIR}/ZAR_RT.ini
  ${WESTERN_LINKS}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/ZAR_RT.kdb.json ${WESTERN_SOURCES}/ZAR_RT.kmt.json
          ${WESTERN_SOURCES}/Map0004.kmu.json ${WESTERN_SOURCES}/ZAR_RT.ini zartool)
add_custom_target(demo_western DEPENDS ${WESTERN_DIR}/ZAR_RT.kdb)
add_dependencies(demo demo_western)
