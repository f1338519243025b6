/*
 * Looks the password up under the canonical account ID, then holds it to the same refusals as a
 * row of the window. A password comes back only with Failure::None; every other path gives the
 * reason instead.
 */
#include "KeyringPassword.h"

#include "BuildInfo.h"
#include "CredentialStore.h"

KeyringPassword::Read KeyringPassword::read(const QString& account) {
    const std::unique_ptr<CredentialStore> store =
        CredentialStore::createForPlatform(QString::fromUtf8(BuildInfo::application));
    // The store's read asks the user nothing: a Keychain that would ask for its password keeps
    // the item back instead.
    const CredentialStore::Item item = store->read(canonicalAccountId(account));
    // Errors come first: the state is looked at only when the store reported none. Refused is
    // passed on as Unreachable, with the store's message to tell more.
    switch (item.error.kind) {
    case CredentialStore::Error::Kind::Unreachable:
    case CredentialStore::Error::Kind::Refused:
        return {std::nullopt, Read::Failure::Unreachable, {}, item.error.message};
    case CredentialStore::Error::Kind::NoAnswer:
        return {std::nullopt, Read::Failure::NoAnswer, {}, item.error.message};
    case CredentialStore::Error::Kind::Locked:
        return {std::nullopt, Read::Failure::KeptBack, {}, item.error.message};
    case CredentialStore::Error::Kind::None:
        break;
    }
    switch (item.state) {
    case CredentialStore::Item::State::Absent:
        return {std::nullopt, Read::Failure::NoItem, {}, {}};
    case CredentialStore::Item::State::Locked:
        return {std::nullopt, Read::Failure::KeptBack, {}, {}};
    case CredentialStore::Item::State::Found:
        break;
    }
    // What the row would refuse, the command line refuses too.
    AccountRow row{0, {{}, account, {}}, AccountRow::Password::NotRead, {}};
    // Set before refusal() is asked, so that it judges this secret and not a row whose password is
    // still unread.
    row.setSecret(item.secret);
    if (const AccountRow::Refusal refusal = row.refusal(AccountRow::Action::SignIn);
        refusal != AccountRow::Refusal::None)
        return {std::nullopt, Read::Failure::NotTypeable, refusal, {}};
    return {row.record.password, Read::Failure::None, {}, {}};
}
