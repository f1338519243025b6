#include "KeychainStatus.h"

namespace KeychainStatus {

CredentialStore::Lookup::Status lookupStatus(std::int32_t status) {
    using Status = CredentialStore::Lookup::Status;
    switch (status) {
    case success:
        return Status::Found;
    case itemNotFound:
        return Status::Absent;
    // With user interaction off, a locked keychain, or an item whose access list names another
    // build of the application, refuses the secret instead of asking: the item is still there.
    case interactionNotAllowed:
    case authFailed:
        return Status::Locked;
    default:
        return Status::Unavailable;
    }
}

} // namespace KeychainStatus
