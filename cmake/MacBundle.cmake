set(VESSORAN_CODESIGN_IDENTITY "-" CACHE STRING
    "Identity that signs the macOS application bundle; \"-\" signs it ad hoc")

# Makes the target an application bundle with the project's Info.plist, signed for the hardened
# runtime. The entitlement file lets the hardened application send Apple Events to
# "System Events" and "App Store", which the sign-in script drives.
function(vessoran_configure_mac_bundle target)
    set(resources "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../resources/macos")
    set_target_properties(${target} PROPERTIES
        MACOSX_BUNDLE TRUE
        MACOSX_BUNDLE_INFO_PLIST "${resources}/Info.plist.in")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND codesign --force --options runtime
                --entitlements "${resources}/Vessoran.entitlements"
                --sign "${VESSORAN_CODESIGN_IDENTITY}"
                "$<TARGET_BUNDLE_DIR:${target}>"
        VERBATIM)
endfunction()
