/*
 * Opens the platform's credential store for the service named in each call, works through it, and
 * turns its errors into plain text that is empty when nothing failed.
 */
#include "KeyringItems.h"

#include "CredentialStore.h"

namespace {

QString reason(const CredentialStore::Error& error) {
    return error.failed() ? error.message : QString();
}

} // namespace

QString KeyringItems::store(const QString& service, const QString& account, const QString& secret) {
    return reason(CredentialStore::createForPlatform(service)->store(
        account, Secret::fromText(secret), CredentialStore::Interaction::Allowed));
}

QString KeyringItems::clear(const QString& service) {
    const auto store = CredentialStore::createForPlatform(service);
    const CredentialStore::Items items = store->readAll();
    if (items.error.failed())
        return items.error.message;
    // One at a time: all at once, a thousand deletions outlast the D-Bus time-out.
    for (auto item = items.secrets.cbegin(); item != items.secrets.cend(); ++item) {
        // The first refusal ends the loop: items before it are already gone, and a further call
        // reads afresh what is left.
        if (const CredentialStore::Error error =
                store->remove(item.key(), CredentialStore::Interaction::Allowed);
            error.failed())
            return error.message;
    }
    return {};
}

bool KeyringItems::holdsAny(const QString& service, QString* reason) {
    // Written on every call, with an empty text on success too, so the pointer must not be null.
    const CredentialStore::Items items = CredentialStore::createForPlatform(service)->readAll();
    *reason = ::reason(items.error);
    // Locked items count as well: a service whose secrets are all locked still gives true.
    return !items.secrets.isEmpty() || !items.locked.isEmpty() || items.lockedUnnamed;
}
