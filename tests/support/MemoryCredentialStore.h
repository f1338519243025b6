#pragma once

#include "CredentialStore.h"

// An in-memory credential store for the store's own logic and for benchmarks. It counts the
// calls it gets and can be told to refuse them, or to hold items it will not give out.
class MemoryCredentialStore : public CredentialStore {
public:
    Lookup find(const QString& account) override;
    QString store(const QString& account, const QString& secret) override;
    QString remove(const QString& account) override;
    Items readAll() override;

    QHash<QString, QString> items;
    // Items of a locked store: they exist, but their secrets are neither given nor replaced.
    QSet<QString> locked;
    // When not empty, every call fails with this reason.
    QString refusal;
    int calls = 0;
};
