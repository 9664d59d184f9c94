# Installs the score service's system files for the prefix of this install: under /usr (a
# distribution package) the options go to /etc/quenrax-scores, under any other prefix to
# PREFIX/etc/quenrax-scores; the unit and the manual page name those paths.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(QUENRAX_SCORES_CONF /etc/quenrax-scores)
else()
  set(QUENRAX_SCORES_CONF ${CMAKE_INSTALL_PREFIX}/etc/quenrax-scores)
endif()
set(QUENRAX_SCORES_BIN ${CMAKE_INSTALL_PREFIX}/bin/quenrax-scores)
set(generated ${QUENRAX_BINARY_DIR}/dist/install${CMAKE_INSTALL_PREFIX})
configure_file(${QUENRAX_SOURCE_DIR}/dist/quenrax-scores.service ${generated}/quenrax-scores.service @ONLY)
configure_file(${QUENRAX_SOURCE_DIR}/dist/quenrax-scores-verify.service ${generated}/quenrax-scores-verify.service @ONLY)
configure_file(${QUENRAX_SOURCE_DIR}/dist/quenrax-scores.8 ${generated}/quenrax-scores.8 @ONLY)

file(INSTALL ${generated}/quenrax-scores.service ${generated}/quenrax-scores-verify.service
  DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
file(INSTALL ${QUENRAX_SOURCE_DIR}/dist/quenrax-scores.conf DESTINATION ${QUENRAX_SCORES_CONF})
file(INSTALL ${generated}/quenrax-scores.8 DESTINATION ${CMAKE_INSTALL_PREFIX}/share/man/man8)
