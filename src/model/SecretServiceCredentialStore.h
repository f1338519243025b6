#pragma once

#include "CredentialStore.h"
#include "SerialWorker.h"

#include <QCoreApplication>

// The freedesktop Secret Service (gnome-keyring, KWallet) through libsecret. libsecret's calls
// wait for the keyring, so they run on a thread of the store's own.
class SecretServiceCredentialStore : public CredentialStore {
    Q_DECLARE_TR_FUNCTIONS(SecretServiceCredentialStore)

public:
    explicit SecretServiceCredentialStore(QString serviceLabel);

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
