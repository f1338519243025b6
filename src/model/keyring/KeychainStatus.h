#pragma once

#include <cstdint>

// What a status of the Security framework means for a read of one keychain item. Plain C++, so
// that the mapping is tested on every platform; the keychain store checks at compile time that
// these codes are the framework's own.
namespace KeychainStatus {

inline constexpr std::int32_t success = 0;                    // errSecSuccess
inline constexpr std::int32_t param = -50;                    // errSecParam
inline constexpr std::int32_t authFailed = -25293;            // errSecAuthFailed
inline constexpr std::int32_t itemNotFound = -25300;          // errSecItemNotFound
inline constexpr std::int32_t interactionNotAllowed = -25308; // errSecInteractionNotAllowed

// What a read of one item found.
enum class Read { Found, Absent, Locked, Unavailable };

Read readStatus(std::int32_t status);

} // namespace KeychainStatus
