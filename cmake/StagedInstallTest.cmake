# Installs the build into a staging folder as a package build would
# (DESTDIR, prefix /usr), checks that every file is in its place, and plays
# the demo headless with the installed player.
# cmake -DBUILD_DIR=... -DSTAGE=... -P StagedInstallTest.cmake
file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${output}")
endif()

foreach(file bin/zarplayer bin/zartool share/man/man6/zarplayer.6.gz share/man/man1/zartool.1.gz
             share/applications/zarplayer.desktop share/icons/hicolor/48x48/apps/zarplayer.png
             share/icons/hicolor/64x64/apps/zarplayer.png share/icons/hicolor/128x128/apps/zarplayer.png)
  if(NOT EXISTS ${STAGE}/usr/${file})
    message(FATAL_ERROR "not installed: /usr/${file}")
  endif()
endforeach()
file(READ ${STAGE}/usr/share/icons/hicolor/64x64/apps/zarplayer.png header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a.*00000040" )
  message(FATAL_ERROR "the 64 x 64 icon is no 64-pixel PNG: ${header}")
endif()

file(WRITE ${STAGE}/keys.txt "385 Return\n")
execute_process(COMMAND ${STAGE}/usr/bin/zarplayer --version RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "^zarplayer ")
  message(FATAL_ERROR "the installed zarplayer --version said: ${version}")
endif()
execute_process(
  COMMAND ${STAGE}/usr/bin/zarplayer --headless --game ${BUILD_DIR}/demo --frames 520 --input ${STAGE}/keys.txt
          --dump-state ${STAGE}/state.json x x Window
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed zarplayer ended with ${status}: ${errors}")
endif()
file(READ ${STAGE}/state.json state)
string(JSON frames GET ${state} frames)
string(JSON map GET ${state} Party MapId)
if(NOT frames EQUAL 520 OR NOT map EQUAL 1)
  message(FATAL_ERROR "the installed player did not start a new game on the demo's first map: ${frames} frames, map ${map}")
endif()
execute_process(COMMAND ${STAGE}/usr/bin/zartool check ${BUILD_DIR}/demo RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed zartool check of the demo ended with ${status}: ${output}")
endif()
file(REMOVE_RECURSE ${STAGE})
