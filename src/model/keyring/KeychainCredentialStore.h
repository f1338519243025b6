#pragma once

#include "CredentialStore.h"

// Generic-password items of the user's keychain, through the Security framework.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString serviceLabel);

    Error store(const QString& account, const Secret& secret, Interaction interaction) override;
    Error remove(const QString& account, Interaction interaction) override;
    Item read(const QString& account) override;
    Items readAll() override;

private:
    const QString serviceLabel_;
};
