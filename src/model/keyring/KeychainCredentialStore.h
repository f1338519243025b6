#pragma once

#include "CredentialStore.h"

// Generic-password items of the user's keychain, through the Security framework.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString serviceLabel);

    Error store(const QString& account, const QString& secret, Interaction interaction) override;
    Error remove(const QString& account, Interaction interaction) override;
    Items readAll() override;

private:
    const QString serviceLabel_;
};
