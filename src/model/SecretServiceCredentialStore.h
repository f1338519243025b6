#pragma once

#include "CredentialStore.h"

#include <QCoreApplication>

// The freedesktop Secret Service (gnome-keyring, KWallet) through libsecret.
class SecretServiceCredentialStore : public CredentialStore {
    Q_DECLARE_TR_FUNCTIONS(SecretServiceCredentialStore)

public:
    explicit SecretServiceCredentialStore(QString serviceLabel);

    Lookup find(const QString& account) override;
    QString store(const QString& account, const QString& secret) override;
    QString remove(const QString& account) override;
    Items readAll() override;

private:
    QString serviceLabel_;
};
