# Installs the application where freedesktop desktops look for it: the program, its menu entry,
# its AppStream description and its icon, all named after one reverse-DNS id.
if(APPLE)
    return()
endif()

include(GNUInstallDirs)

set(VESSORAN_APP_ID "dev.dorvath.Vessoran")
set(linux_resources "${PROJECT_SOURCE_DIR}/resources/linux")

# It links only the system's libraries, so it needs no run path (and Debian's packaging frowns
# on one); Qt's project setup would otherwise ask for $ORIGIN/../lib.
set_target_properties(vessoran PROPERTIES INSTALL_RPATH "")
install(TARGETS vessoran RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${linux_resources}/${VESSORAN_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${linux_resources}/${VESSORAN_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${linux_resources}/${VESSORAN_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
