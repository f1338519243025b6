#include "StoredList.h"

#include "AccountList.h"
#include "AccountListStore.h"
#include "AccountListTransaction.h"
#include "Await.h"
#include "WriteFailureAlert.h"

#include <QSettings>

QString StoredList::write(QSettings& settings, CredentialStore& credentials,
                          const QList<Account>& accounts) {
    AccountListStore store(settings);
    const AccountListStore::Contents contents = store.read();
    // What the credential store holds now is not known: the write reads what it replaces.
    StoredAccounts before;
    for (const Account& account : contents.accounts)
        before.rows.append({0, account, AccountRow::Password::NotRead});
    before.pendingRemovals = store.readPendingRemovals();
    AccountRows after;
    for (const Account& account : accounts)
        after.append({0, account, AccountRow::Password::Known});
    const AccountListTransaction::Outcome outcome = AccountListTransaction::commit(
        credentials, store, before, after, CredentialStore::Interaction::Allowed);
    if (outcome.failure)
        return WriteFailureAlert::reason(*outcome.failure);
    const AccountListTransaction::Removal removal =
        AccountListTransaction::removeItems(credentials, outcome.stored);
    if (const auto failure = store.writePendingRemovals(removal.pending))
        return WriteFailureAlert::reason(*failure);
    return {};
}

QList<Account> StoredList::read(const QString& fileName, CredentialStore& credentials) {
    QSettings settings(fileName, QSettings::IniFormat);
    AccountListStore store(settings);
    AccountList list(store, credentials);
    QList<Account> accounts;
    if (!Await::settled(list))
        return {{QStringLiteral("the list was not read"), {}, {}}};
    for (qsizetype row = 0; row < list.size(); ++row)
        accounts.append(list.at(row).record);
    return accounts;
}
