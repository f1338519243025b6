#include "KeychainStatus.h"

namespace KeychainStatus {

Read readStatus(std::int32_t status) {
    switch (status) {
    case success:
        return Read::Found;
    case itemNotFound:
        return Read::Absent;
    // With user interaction off, a locked keychain, or an item whose access list names another
    // build of the application, refuses the secret instead of asking: the item is still there.
    case interactionNotAllowed:
    case authFailed:
        return Read::Locked;
    default:
        return Read::Unavailable;
    }
}

} // namespace KeychainStatus
