include("${CMAKE_CURRENT_LIST_DIR}/QtCatalogues.cmake")

set(VESSORAN_CODESIGN_IDENTITY "-" CACHE STRING
    "Identity that signs the macOS application bundle: \"-\" signs it ad hoc for development, a \"Developer ID Application: …\" identity makes a release")

# Makes the target an application bundle with the project's Info.plist and icon, and signs it
# with the entitlement to send Apple Events to "System Events" and "App Store", which the
# sign-in script drives.
#
# An ad-hoc signature has no Team ID, and the hardened runtime's library validation then refuses
# to load Qt's frameworks, which are not signed by the same team: a development build is signed
# without the hardened runtime and loads Qt from where it is installed. A release copies Qt into
# the bundle, signs every framework and plugin with the same identity first, then the
# application with the hardened runtime.
function(vessoran_configure_mac_bundle target)
    set(resources "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../resources/macos")
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME "${VESSORAN_APPLICATION}"
        MACOSX_BUNDLE TRUE
        MACOSX_BUNDLE_INFO_PLIST "${resources}/Info.plist.in")
    # The German reason shown when macOS asks for the Automation permission.
    set(german_texts "${resources}/de.lproj/InfoPlist.strings")
    target_sources(${target} PRIVATE "${german_texts}")
    set_source_files_properties("${german_texts}" PROPERTIES
        MACOSX_PACKAGE_LOCATION "Resources/de.lproj")

    # Qt's own German texts, loaded from Resources/translations (see Translation.cpp).
    vessoran_qt_catalogues(catalogues "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
    foreach(catalogue IN LISTS catalogues)
        if(NOT EXISTS "${catalogue}")
            message(FATAL_ERROR "${catalogue} is missing: the Qt found has no translations")
        endif()
    endforeach()
    target_sources(${target} PRIVATE ${catalogues})
    set_source_files_properties(${catalogues} PROPERTIES
        MACOSX_PACKAGE_LOCATION "Resources/translations")

    # The icon (CFBundleIconFile), from the drawing the windows show: every size of an iconset,
    # packed by iconutil into one .icns file.
    set(drawing "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../resources/linux/dev.dorvath.Vessoran.svg")
    set(iconset "${CMAKE_CURRENT_BINARY_DIR}/${VESSORAN_APPLICATION}.iconset")
    set(icon "${CMAKE_CURRENT_BINARY_DIR}/${VESSORAN_APPLICATION}.icns")
    add_custom_command(OUTPUT "${icon}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${iconset}"
        COMMAND make_iconset "${drawing}" "${iconset}"
        COMMAND iconutil --convert icns --output "${icon}" "${iconset}"
        DEPENDS make_iconset "${drawing}"
        VERBATIM)
    target_sources(${target} PRIVATE "${icon}")
    set_source_files_properties("${icon}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)

    set(bundle "$<TARGET_BUNDLE_DIR:${target}>")
    set(sign_application codesign --force
        --entitlements "${resources}/Vessoran.entitlements"
        --sign "${VESSORAN_CODESIGN_IDENTITY}")
    if(VESSORAN_CODESIGN_IDENTITY STREQUAL "-")
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${sign_application} "${bundle}"
            VERBATIM)
    else()
        find_program(VESSORAN_MACDEPLOYQT macdeployqt
            HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" REQUIRED)
        # The frameworks macdeployqt copies in may need a later macOS than the build's target:
        # the Info.plist then claims the latest of them, so that an older Mac refuses to open the
        # application instead of crashing in the loader. It is set before the last signature.
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND "${VESSORAN_MACDEPLOYQT}" "${bundle}"
                    "-codesign=${VESSORAN_CODESIGN_IDENTITY}" -hardened-runtime -timestamp
            COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=${bundle}"
                    "-DMINIMUM_MACOS=${VESSORAN_MINIMUM_MACOS}"
                    -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/MacMinimumSystemVersion.cmake"
            COMMAND ${sign_application} --options runtime --timestamp "${bundle}"
            VERBATIM)
    endif()
endfunction()
