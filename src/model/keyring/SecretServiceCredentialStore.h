#pragma once

#include "CredentialStore.h"

#include <QList>

// The freedesktop Secret Service (gnome-keyring, KWallet, KeePassXC) through libsecret.
class SecretServiceCredentialStore : public CredentialStore {
public:
    explicit SecretServiceCredentialStore(QString serviceLabel);
    ~SecretServiceCredentialStore() override;
    SecretServiceCredentialStore(const SecretServiceCredentialStore&) = delete;
    SecretServiceCredentialStore& operator=(const SecretServiceCredentialStore&) = delete;

    Error store(const QString& account, const Secret& secret, Interaction interaction) override;
    Error remove(const QString& account, Interaction interaction) override;
    Item read(const QString& account) override;
    Items readAll() override;
    void onUnlockedOrReplaced(std::function<void()> changed) override;

private:
    // The items of the account, or of every account when none is given.
    Items readItems(const QString* account);

    const QString serviceLabel_;
    // The session bus (a GDBusConnection) and the announcements subscribed to on it.
    void* bus_ = nullptr;
    QList<unsigned> subscriptions_;
};
