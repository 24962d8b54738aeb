# Where a Linux desktop expects the editor: programs in bin, a menu entry,
# the icon, the file types it opens and the command-line tool's manual.
include(GNUInstallDirs)

if(TARGET vask)
  install(TARGETS vask RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET vask-cli)
  install(TARGETS vask-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vask.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vask.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vask-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME vask.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vask-cli.1 ${PROJECT_BINARY_DIR}/packaging/vask-cli.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/vask-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A .deb for Debian 12 (tools/build-deb.sh). The system's triggers refresh the
# menu and the file types when the package's files arrive.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vask)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "vask")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Level editor for scenario files")
set(CPACK_PACKAGE_DESCRIPTION
    "vask draws, checks and saves the levels of the scenario files (.sce2, .sceA) that the\n AlephOne engine plays, and comes with vask-cli to inspect, check and convert them.")
set(CPACK_PACKAGE_CONTACT "vask developers <vask@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
