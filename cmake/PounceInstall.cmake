# What `cmake --install` and `make install` put under the prefix: the programs, the data,
# the desktop entry and its icon, the man pages, the README, the copyright and the changelog.
if(TARGET pounce AND TARGET pounce-sim)
  install(TARGETS pounce pounce-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The room server and its systemd unit (the package's layout points the unit at /usr/games).
if(TARGET pounce-server)
  install(TARGETS pounce-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(POUNCE_SERVER_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/pounce-server)
  configure_file(${PROJECT_SOURCE_DIR}/dist/pounce-server.service.in ${CMAKE_BINARY_DIR}/dist/pounce-server.service
                 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/dist/pounce-server.service DESTINATION lib/systemd/system)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sprites ${PROJECT_SOURCE_DIR}/sounds
        DESTINATION ${CMAKE_INSTALL_DATADIR}/pounce)
install(FILES ${PROJECT_SOURCE_DIR}/dist/pounce.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/pounce.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages and the changelog are compressed as Debian keeps them (gzip -n: no time stamp, so
# the same sources give the same files); they are made when the build is configured.
find_program(POUNCE_GZIP gzip REQUIRED)
string(TIMESTAMP POUNCE_MAN_DATE "%Y-%m-%d" UTC)
foreach(page pounce.6 pounce-sim.6 pounce-server.6)
  configure_file(${PROJECT_SOURCE_DIR}/dist/${page}.in ${CMAKE_BINARY_DIR}/dist/${page} @ONLY)
  execute_process(COMMAND ${POUNCE_GZIP} -9nc ${CMAKE_BINARY_DIR}/dist/${page}
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/dist/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/dist/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/dist/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
execute_process(COMMAND ${POUNCE_GZIP} -9nc ${CMAKE_BINARY_DIR}/dist/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/dist/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/dist/copyright
              ${CMAKE_BINARY_DIR}/dist/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
