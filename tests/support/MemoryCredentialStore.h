#pragma once

#include "CredentialStore.h"

// An in-memory credential store for the store's own logic and for benchmarks. It answers on the
// next turn of the event loop, counts the calls it gets and can be told to refuse them, or to
// hold items it will not give out.
class MemoryCredentialStore : public CredentialStore {
public:
    void find(const QString& account, QObject* receiver, Reply<Lookup> reply) override;
    void store(const QString& account, const QString& secret, QObject* receiver,
               Reply<QString> reply) override;
    void remove(const QString& account, QObject* receiver, Reply<QString> reply) override;
    void readAll(QObject* receiver, Reply<Items> reply) override;

    QHash<QString, QString> items;
    // Items of a locked store: they exist, but their secrets are neither given nor replaced.
    QSet<QString> locked;
    // When not empty, every call fails with this reason.
    QString refusal;
    int calls = 0;

private:
    Lookup findNow(const QString& account);
    QString storeNow(const QString& account, const QString& secret);
    QString removeNow(const QString& account);
    Items readAllNow();
};
