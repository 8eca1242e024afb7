# What `cmake --install` puts under the prefix, and the Debian package CPack
# builds from it: the two programs, their manual pages, a desktop entry that
# opens a game folder, and the icon drawn by zaricon.
include(GNUInstallDirs)

set(ZARKIT_ICON_SIZES 48 64 128)
set(ZARKIT_ICONS)
foreach(size ${ZARKIT_ICON_SIZES})
  set(icon ${PROJECT_BINARY_DIR}/icons/zarplayer-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons
    COMMAND zaricon ${icon} ${size}
    DEPENDS zaricon)
  list(APPEND ZARKIT_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zarplayer.png)
endforeach()

# Manual pages are installed compressed, as Debian keeps them.
set(ZARKIT_MANUALS)
foreach(page zarplayer.6 zartool.1)
  set(packed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/dist/${page} > ${packed}
    DEPENDS ${PROJECT_SOURCE_DIR}/dist/${page})
  list(APPEND ZARKIT_MANUALS ${packed})
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(install_extras ALL DEPENDS ${ZARKIT_ICONS} ${ZARKIT_MANUALS})

install(TARGETS zarplayer zartool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/dist/zarplayer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarkit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for games made with the Zarkit role-playing construction kit")
set(CPACK_PACKAGE_DESCRIPTION
    "zarplayer plays the game folders of a construction kit for 2-D, tile-based role-playing games; zartool dumps, packs, checks and converts their files.")
set(CPACK_PACKAGE_CONTACT "Zarkit developers <zarkit@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The libraries linked come from dpkg-shlibdeps; what the player opens by
# path (the General MIDI soundfont, the bitmap fonts) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | fluid-soundfont-gm, xfonts-shinonome, xfonts-efont-unicode, xfonts-base")
set(CPACK_STRIP_FILES ON)
include(CPack)
