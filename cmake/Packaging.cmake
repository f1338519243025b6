# A Debian package of what cmake/Install.cmake installs: cpack -G DEB in the build folder.
if(APPLE)
    return()
endif()

# The program handles passwords: it is built with the hardening Debian builds its own packages
# with (fortified functions, stack protector, read-only relocations bound at start), as
# dpkg-buildflags gives it, bind-now included. The flags go to the code the program is made of;
# the path the build ran in is mapped to ".", so that the package does not depend on it.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                "${DPKG_BUILDFLAGS}" --get ${kind}
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(hardening_${kind} UNIX_COMMAND "${flags}")
endforeach()
foreach(target IN ITEMS vessoran vessoran_core vessoran_model vessoran_secretservice)
    target_compile_options(${target} PRIVATE ${hardening_CPPFLAGS} ${hardening_CXXFLAGS})
endforeach()
target_link_options(vessoran PRIVATE ${hardening_LDFLAGS})
target_link_options(vessoran_secretservice PRIVATE ${hardening_LDFLAGS})

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vessoran")
set(CPACK_PACKAGE_VENDOR "${VESSORAN_ORGANIZATION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps App Store accounts and signs in with one click")
set(CPACK_PACKAGE_DESCRIPTION
    "Vessoran keeps a list of App Store accounts: a name of your choosing, the
account ID and its password. The passwords live in the desktop's Secret
Service (such as GNOME Keyring), never in a plain file. Signing the App Store
into an account needs macOS; on Linux the list can be kept, edited and
reordered.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dorvath <vessoran@dorvath.dev>")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VESSORAN_MAKER_URL}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# dpkg-shlibdeps finds the libraries the program links; Qt loads its SVG image and icon plugins
# (in libqt6svg6) at run time, where dpkg-shlibdeps can't see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# The passwords need a running Secret Service; any of the first three provides one. Qt's own
# texts (context menus, standard buttons) come translated from qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | libkf5wallet-bin | keepassxc, qt6-translations-l10n")

include(CPack)
