#pragma once

#include "Account.h"
#include "PreferenceKey.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class CredentialStore;
class QSettings;

// The one home of the account list: the records in the preferences under "accounts", their
// passwords in the credential store.
class AccountListStore {
public:
    using Registration = PreferenceKey::Registration;

    AccountListStore(QSettings& settings, CredentialStore& credentials);

    // Never fails: unreadable stored text reads as the empty list.
    QList<Account> readAccounts();
    // Replaces the whole list. Returns an empty text on success, else a readable reason; on
    // failure the stored list is left as it was.
    [[nodiscard]] QString writeAccounts(const QList<Account>& accounts);
    // The handler runs on the main thread before each change; it should only schedule a redraw.
    [[nodiscard]] Registration observeAccounts(std::function<void()> handler);

private:
    void loadSecrets();
    QString storeSecrets(const QList<Account>& accounts);

    PreferenceKey accounts_;
    CredentialStore& credentials_;
    bool secretsLoaded_ = false;
    QHash<QString, QString> secrets_;
    // Account IDs whose secret exists but could not be read: never overwrite it with a guess.
    QSet<QString> secretsNotRead_;
};
