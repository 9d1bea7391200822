# The dashboard service as a system service (component "painel", the package pontelo-painel): the
# executable, its manual page, a hardened system unit, and its configuration file under /etc. The
# maintainer scripts in packaging/painel make its system user and its data folder.
install(TARGETS dashboard-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT painel)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/painel/painel.conf
        DESTINATION /etc/pontelo-painel COMPONENT painel)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pontelo-painel COMPONENT painel)
pontelo_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/dashboard-service.1
                        ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT painel)
pontelo_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/debian/changelog
                        ${CMAKE_INSTALL_DATADIR}/doc/pontelo-painel COMPONENT painel)
# The unit names the service by its full path, known only when installing (see the user unit in
# install_rules.cmake).
install(CODE "
  set(PONTELO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/painel/pontelo-painel.service.in\"
                 \"${PROJECT_BINARY_DIR}/packaging/pontelo-painel.service\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/packaging/pontelo-painel.service\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
" COMPONENT painel)
