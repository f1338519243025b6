#include "MemoryCredentialStore.h"

CredentialStore::Lookup MemoryCredentialStore::find(const QString& account) {
    ++calls;
    if (!refusal.isEmpty())
        return {Lookup::Status::Unavailable, {}, refusal};
    if (!items.contains(account))
        return {Lookup::Status::Absent, {}, {}};
    return {Lookup::Status::Found, items.value(account), {}};
}

QString MemoryCredentialStore::store(const QString& account, const QString& secret) {
    ++calls;
    if (refusal.isEmpty())
        items.insert(account, secret);
    return refusal;
}

QString MemoryCredentialStore::remove(const QString& account) {
    ++calls;
    if (refusal.isEmpty())
        items.remove(account);
    return refusal;
}

CredentialStore::Items MemoryCredentialStore::readAll() {
    ++calls;
    if (!refusal.isEmpty())
        return {refusal, {}, {}};
    return {{}, items, {}};
}
