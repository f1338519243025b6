#pragma once

#include "CredentialStore.h"
#include "SerialWorker.h"

// Generic-password items of the user's keychain, through the Security framework. Its calls
// wait for the security daemon (and for the user, should it ask), so they run on a thread of
// the store's own.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString serviceLabel);

    void find(const QString& account, QObject* receiver, Reply<Lookup> reply) override;
    void store(const QString& account, const QString& secret, QObject* receiver,
               Reply<QString> reply) override;
    void remove(const QString& account, QObject* receiver, Reply<QString> reply) override;
    void readAll(QObject* receiver, Reply<Items> reply) override;

private:
    static Lookup findNow(const QString& serviceLabel, const QString& account);
    static QString storeNow(const QString& serviceLabel, const QString& account,
                            const QString& secret);
    static QString removeNow(const QString& serviceLabel, const QString& account);
    static Items readAllNow(const QString& serviceLabel);

    const QString serviceLabel_;
    // Last, so that it is destroyed first: it waits for the calls under way.
    SerialWorker worker_;
};
