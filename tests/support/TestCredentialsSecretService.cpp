#include "TestCredentials.h"

#include "SecretServiceCredentialStore.h"

std::unique_ptr<CredentialStore> TestCredentials::open(const QString& serviceLabel) {
    return std::make_unique<SecretServiceCredentialStore>(serviceLabel);
}
