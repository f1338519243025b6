#include "MemoryCredentialStore.h"

#include <QMutexLocker>

CredentialStore::Error MemoryCredentialStore::store(const QString& account, const Secret& secret,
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

CredentialStore::Item MemoryCredentialStore::read(const QString& account) {
    const QMutexLocker lock(&mutex_);
    ++calls;
    Item item;
    if (!refusal.isEmpty())
        item.error = {Error::Kind::Unreachable, refusal};
    else if (const auto found = items.constFind(account); found != items.cend())
        item = {{}, Item::State::Found, *found};
    else if (locked.contains(account))
        item.state = Item::State::Locked;
    return item;
}

CredentialStore::Items MemoryCredentialStore::readAll() {
    const QMutexLocker lock(&mutex_);
    ++calls;
    if (!refusal.isEmpty())
        return {{Error::Kind::Unreachable, refusal}, {}, {}, false};
    return {{}, items, locked, false};
}
