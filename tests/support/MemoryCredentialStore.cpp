#include "MemoryCredentialStore.h"

namespace {
const QString lockedReason = QStringLiteral("the store is locked");
}

CredentialStore::Lookup MemoryCredentialStore::find(const QString& account) {
    ++calls;
    if (!refusal.isEmpty())
        return {Lookup::Status::Unavailable, {}, refusal};
    if (locked.contains(account))
        return {Lookup::Status::Locked, {}, lockedReason};
    if (!items.contains(account))
        return {Lookup::Status::Absent, {}, {}};
    return {Lookup::Status::Found, items.value(account), {}};
}

QString MemoryCredentialStore::store(const QString& account, const QString& secret) {
    ++calls;
    if (!refusal.isEmpty())
        return refusal;
    if (locked.contains(account))
        return lockedReason;
    items.insert(account, secret);
    return {};
}

QString MemoryCredentialStore::remove(const QString& account) {
    ++calls;
    if (!refusal.isEmpty())
        return refusal;
    if (locked.contains(account))
        return lockedReason;
    items.remove(account);
    return {};
}

CredentialStore::Items MemoryCredentialStore::readAll() {
    ++calls;
    if (!refusal.isEmpty())
        return {refusal, {}, {}};
    Items all{{}, items, locked};
    for (const QString& account : locked)
        all.secrets.remove(account);
    return all;
}
