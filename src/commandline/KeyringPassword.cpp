#include "KeyringPassword.h"

#include "AccountListTransaction.h"
#include "BuildInfo.h"
#include "CredentialStore.h"

KeyringPassword::Read KeyringPassword::read(const QString& account) {
    const std::unique_ptr<CredentialStore> store =
        CredentialStore::createForPlatform(QString::fromUtf8(BuildInfo::application));
    // The one read the store offers asks the user nothing: a Keychain that would ask for its
    // password keeps the items back instead.
    const AccountListTransaction::HeldSecrets held =
        AccountListTransaction::heldSecrets(store->readAll());
    const QString id = canonicalAccountId(account);
    if (const auto secret = held.secrets.constFind(id); secret != held.secrets.cend())
        return {*secret, Read::Failure::None, {}};
    switch (held.error.kind) {
    case CredentialStore::Error::Kind::Unreachable:
    case CredentialStore::Error::Kind::Refused:
        return {std::nullopt, Read::Failure::Unreachable, held.error.message};
    case CredentialStore::Error::Kind::NoAnswer:
        return {std::nullopt, Read::Failure::NoAnswer, held.error.message};
    case CredentialStore::Error::Kind::Locked:
    case CredentialStore::Error::Kind::None:
        break;
    }
    if (held.mayHold(id))
        return {std::nullopt, Read::Failure::KeptBack, held.error.message};
    return {std::nullopt, Read::Failure::NoItem, {}};
}
