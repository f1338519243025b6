set(VESSORAN_CODESIGN_IDENTITY "-" CACHE STRING
    "Identity that signs the macOS application bundle: \"-\" signs it ad hoc for development, a \"Developer ID Application: …\" identity makes a release")

# Makes the target an application bundle with the project's Info.plist, and signs it with the
# entitlement to send Apple Events to "System Events" and "App Store", which the sign-in script
# drives.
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
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND "${VESSORAN_MACDEPLOYQT}" "${bundle}"
                    "-codesign=${VESSORAN_CODESIGN_IDENTITY}" -hardened-runtime -timestamp
            COMMAND ${sign_application} --options runtime --timestamp "${bundle}"
            VERBATIM)
    endif()
endfunction()
