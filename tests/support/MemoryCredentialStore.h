#pragma once

#include "CredentialStore.h"

#include <QMutex>

// An in-memory credential store for the benchmarks and for macOS, where the only real store is
// the user's own keychain. It behaves as gnome-keyring does: an item of a locked collection is
// listed without its secret and refuses to be removed, while a store puts a new item into the
// default collection beside it. It counts the calls it gets and can be told to refuse them all.
// Safe to use from any thread; read the fields once no call is under way.
class MemoryCredentialStore : public CredentialStore {
public:
    Error store(const QString& account, const Secret& secret, Interaction interaction) override;
    Error remove(const QString& account, Interaction interaction) override;
    Item read(const QString& account) override;
    Items readAll() override;

    QHash<QString, Secret> items;
    // Items of a locked collection.
    QSet<QString> locked;
    // When not empty, every call fails with this message.
    QString refusal;
    int calls = 0;

private:
    QMutex mutex_;
};
