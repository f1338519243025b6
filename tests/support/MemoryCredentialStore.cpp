#include "MemoryCredentialStore.h"

#include <QMutexLocker>

CredentialStore::Error MemoryCredentialStore::store(const QString& account, const QString& secret,
                                                    Interaction) {
    const QMutexLocker lock(&mutex_);
    ++calls;
    if (!refusal.isEmpty())
        return {Error::Kind::Refused, refusal};
    items.insert(account, secret);
    return {};
}

CredentialStore::Error MemoryCredentialStore::remove(const QString& account, Interaction) {
    const QMutexLocker lock(&mutex_);
    ++calls;
    if (!refusal.isEmpty())
        return {Error::Kind::Refused, refusal};
    if (locked.contains(account))
        return {Error::Kind::Locked, {}};
    items.remove(account);
    return {};
}

CredentialStore::Items MemoryCredentialStore::readAll() {
    const QMutexLocker lock(&mutex_);
    ++calls;
    if (!refusal.isEmpty())
        return {{Error::Kind::Unreachable, refusal}, {}, {}, false};
    return {{}, items, locked, false};
}
