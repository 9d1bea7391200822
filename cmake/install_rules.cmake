# The installed program: the executable, the window program it starts for the tray and the module
# it posts with (in a private folder and below it, found from the executable's folder), its defaults
# file in the data folder (found likewise, see src/settings/program_folders.h), a desktop entry and
# its icon, and a systemd user unit for the run without a window. No autostart entry: the program
# writes one for its user when "Iniciar com Windows" asks for it.

# Installing (and cpack) takes what the last build made instead of building every target first: the
# tests and benchmarks are no part of the package.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# Two packages: the program (component "programa", the rules below) and the dashboard service
# ("painel", cmake/service_install_rules.cmake).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programa)

install(TARGETS pontelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pontelo-tray RUNTIME DESTINATION ${PONTELO_WINDOW_PROGRAM_DIR})
install(TARGETS pontelo-post-curl LIBRARY DESTINATION ${PONTELO_MODULE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/pontelo-defaults.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/pontelo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pontelo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pontelo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual pages and the changelog go compressed, as Debian's tools expect them: gzip -9n, so the
# same text always gives the same bytes.
function(pontelo_install_gzipped source destination)
  cmake_parse_arguments(ARG "" "COMPONENT" "" ${ARGN})
  get_filename_component(name ${source} NAME)
  if(NOT ARG_COMPONENT)
    set(ARG_COMPONENT ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
  endif()
  install(CODE "
    file(MAKE_DIRECTORY \"${PROJECT_BINARY_DIR}/packaging\")
    execute_process(COMMAND gzip -9nc \"${source}\"
                    OUTPUT_FILE \"${PROJECT_BINARY_DIR}/packaging/${name}.gz\"
                    COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL \"${PROJECT_BINARY_DIR}/packaging/${name}.gz\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\")
  " COMPONENT ${ARG_COMPONENT})
endfunction()
pontelo_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/pontelo.1 ${CMAKE_INSTALL_MANDIR}/man1)
pontelo_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${CMAKE_INSTALL_DOCDIR})

# The unit names the program by its full path, known only when installing: the prefix of an install
# may differ from the one configured, and the package's is its own (cmake/debian_package.cmake).
# The user's service manager finds units of /usr and /usr/local under lib/systemd/user.
install(CODE "
  set(PONTELO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/pontelo.service.in\"
                 \"${PROJECT_BINARY_DIR}/packaging/pontelo.service\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/packaging/pontelo.service\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\")
")
