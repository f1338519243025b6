#pragma once

#include "CredentialStore.h"

// Generic-password items of the user's keychain, through the Security framework.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString serviceLabel);

    Lookup find(const QString& account) override;
    QString store(const QString& account, const QString& secret) override;
    QString remove(const QString& account) override;
    Items readAll() override;

private:
    QString serviceLabel_;
};
