#pragma once

#include "CredentialStore.h"

#include <memory>

// The credential store that tests write to: the Secret Service of the test session on Linux; on
// macOS, where the only real store is the user's own login keychain, one in memory.
namespace TestCredentials {

// Stores opened on the same label see the same items, as two handles on a real store would.
std::unique_ptr<CredentialStore> open(const QString& serviceLabel);

} // namespace TestCredentials
