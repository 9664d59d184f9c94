# Two Debian packages from the install components, by `cpack -G DEB` in a configured build tree
# (prefix /usr): quenrax (the "game" component) and quenrax-scores (the "server" component).
# docs/packaging.md says why CPack and explains what lintian still says.
set(QUENRAX_MAINTAINER "Quenrax developers <quenrax@users.noreply.github.com>" CACHE STRING
  "The Maintainer field of the Debian packages")

# The copyright file Debian wants in every package: the tree's REUSE file plus the licence texts.
file(READ ${CMAKE_SOURCE_DIR}/.reuse/dep5 QUENRAX_COPYRIGHT)
string(APPEND QUENRAX_COPYRIGHT "
Files: usr/share/quenrax/Data/* usr/share/quenrax/Sounds/* usr/share/quenrax/icons/*
 usr/share/icons/*
Copyright: 2026 The Quenrax developers
Comment: Generated at build time by quenrax-assets.
License: CC-BY-4.0
")
foreach(licence MIT CC-BY-4.0 CC0-1.0)
  file(READ ${CMAKE_SOURCE_DIR}/LICENSES/${licence}.txt text)
  string(STRIP "${text}" text)
  # A licence text in a control-file field: each line indented, each empty line a lone dot.
  string(REGEX REPLACE "\n" "\n " text "${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  string(APPEND QUENRAX_COPYRIGHT "\nLicense: ${licence}\n ${text}\n")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/.reuse/dep5
  ${CMAKE_SOURCE_DIR}/dist/debian/changelog)
configure_file(dist/debian/changelog ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/debian/changelog
  OUTPUT_FILE ${CMAKE_BINARY_DIR}/debian/changelog.gz COMMAND_ERROR_IS_FATAL ANY)

set(QUENRAX_COMPONENTS game server)
set(QUENRAX_PACKAGES quenrax quenrax-scores)
foreach(component package IN ZIP_LISTS QUENRAX_COMPONENTS QUENRAX_PACKAGES)
  file(WRITE ${CMAKE_BINARY_DIR}/debian/${package}/copyright "${QUENRAX_COPYRIGHT}")
  install(FILES ${CMAKE_BINARY_DIR}/debian/${package}/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# The conffile list and maintainer scripts of the server (its key, its unit's enabling).
file(WRITE ${CMAKE_BINARY_DIR}/debian/quenrax-scores/conffiles "/etc/quenrax-scores/quenrax-scores.conf\n")
foreach(script postinst prerm postrm)
  file(COPY dist/debian/quenrax-scores.${script} DESTINATION ${CMAKE_BINARY_DIR}/debian/quenrax-scores)
  file(RENAME ${CMAKE_BINARY_DIR}/debian/quenrax-scores/quenrax-scores.${script}
    ${CMAKE_BINARY_DIR}/debian/quenrax-scores/${script})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenrax)
set(CPACK_PACKAGE_VENDOR "Quenrax developers")
set(CPACK_PACKAGE_CONTACT "${QUENRAX_MAINTAINER}")
# Installed with DESTDIR and the real prefix /usr, whatever the tree's own install prefix, so
# that /etc lands in the package, not in /usr/etc.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianLayout.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quenrax)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The faces the game draws with come from these packages through fontconfig.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-b612, fonts-dejavu-core, fonts-liberation2, fonts-urw-base35")
set(CPACK_COMPONENT_GAME_DESCRIPTION "vertically scrolling space shooter
Fly up through an endless run of stages: formations of fighters, meteorites,
islands with gun turrets, stations and mega-stations. Shoot meteorites for
prizes: three special weapons, a shield, health, extra lives and money.

Plays with the keyboard, the mouse or a gamepad, in a window or full screen.
A club can share one online high-score table with the quenrax-scores service.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME quenrax-scores)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
# The verifier replays uploads with the game of the same version; a table that verifies
# nothing may leave it out.
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "quenrax (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "online high-score service for Quenrax
Keeps the online score table that the game reports to and serves it as a web
page, from an SQLite file or a PostgreSQL database shared by several servers.

The package runs it as a sandboxed systemd service on 127.0.0.1:8080 with a
key made on install; /etc/quenrax-scores/quenrax-scores.conf sets the address
and the database.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/debian/quenrax-scores/conffiles ${CMAKE_BINARY_DIR}/debian/quenrax-scores/postinst
  ${CMAKE_BINARY_DIR}/debian/quenrax-scores/prerm ${CMAKE_BINARY_DIR}/debian/quenrax-scores/postrm)

include(CPack)
