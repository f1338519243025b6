# Installs the application where freedesktop desktops look for it: the program, its menu entry,
# its AppStream description and its icon, all named after one reverse-DNS id; and its bash
# completion where bash-completion looks for it.
if(APPLE)
    return()
endif()

include(GNUInstallDirs)

set(VESSORAN_APP_ID "dev.dorvath.Vessoran")
set(linux_resources "${PROJECT_SOURCE_DIR}/resources/linux")

# The program links only the system's libraries; its run path names just the folder of its own
# module, relative to the program, so that it holds wherever the program is installed (Qt's
# project setup would otherwise ask for $ORIGIN/../lib). The module needs no run path.
# Two levels below lib/: CPack would have the package's scripts call ldconfig for a shared object
# one level below it, which is for libraries that other programs link, and lintian warns of it.
set(module_folder "${CMAKE_INSTALL_LIBDIR}/vessoran/modules")
cmake_path(RELATIVE_PATH module_folder BASE_DIRECTORY "${CMAKE_INSTALL_BINDIR}"
           OUTPUT_VARIABLE module_folder_from_program)
set_target_properties(vessoran PROPERTIES INSTALL_RPATH "$ORIGIN/${module_folder_from_program}")
set_target_properties(vessoran_secretservice PROPERTIES INSTALL_RPATH "")
install(TARGETS vessoran RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS vessoran_secretservice LIBRARY DESTINATION "${module_folder}")
install(FILES "${linux_resources}/${VESSORAN_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${linux_resources}/${VESSORAN_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${linux_resources}/${VESSORAN_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
# bash completes the options and the account IDs, loading the file when vessoran is first typed.
install(FILES "${linux_resources}/vessoran.bash-completion"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME vessoran)

# The menu entry is DBusActivatable: a desktop asks the session bus for the application by its
# name, and the bus starts the program this file names by its full path. That path is known only
# when installing (into /usr for the package, anywhere with --prefix), so the file is made then.
set(service_file "${CMAKE_CURRENT_BINARY_DIR}/${VESSORAN_APP_ID}.service")
install(CODE "
    set(VESSORAN_APP_ID \"${VESSORAN_APP_ID}\")
    set(program \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vessoran\")
    configure_file(\"${linux_resources}/${VESSORAN_APP_ID}.service.in\" \"${service_file}\" @ONLY)
")
install(FILES "${service_file}" DESTINATION "${CMAKE_INSTALL_DATADIR}/dbus-1/services")

# The manual page, and the licence and history where Debian looks for them. Debian wants the page
# and the history compressed with no file name or time inside, so the package is reproducible.
set(compressed_documents "")
foreach(document IN ITEMS "${linux_resources}/vessoran.1" "${linux_resources}/debian/changelog")
    cmake_path(GET document FILENAME name)
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/documents/${name}")
    add_custom_command(OUTPUT "${copy}.gz"
        COMMAND "${CMAKE_COMMAND}" -E copy "${document}" "${copy}"
        COMMAND gzip -9nf "${copy}"
        DEPENDS "${document}"
        VERBATIM)
    list(APPEND compressed_documents "${copy}.gz")
endforeach()
add_custom_target(vessoran_documents ALL DEPENDS ${compressed_documents})
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/documents/vessoran.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/documents/changelog.gz"
              "${linux_resources}/debian/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/vessoran")
