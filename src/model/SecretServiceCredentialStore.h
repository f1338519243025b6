#pragma once

#include "CredentialStore.h"

// The freedesktop Secret Service (gnome-keyring, KWallet, KeePassXC) through libsecret.
class SecretServiceCredentialStore : public CredentialStore {
public:
    explicit SecretServiceCredentialStore(QString serviceLabel);

    Error store(const QString& account, const QString& secret, Interaction interaction) override;
    Error remove(const QString& account, Interaction interaction) override;
    Items readAll() override;

private:
    const QString serviceLabel_;
};
