#include "StoredList.h"

#include "AccountList.h"
#include "AccountListStore.h"
#include "AccountListTransaction.h"
#include "Await.h"
#include "PendingRemovals.h"
#include "WriteFailureAlert.h"

#include <QSettings>

QString StoredList::write(QSettings& settings, CredentialStore& credentials,
                          const QList<Account>& accounts) {
    AccountListStore store(settings);
    const AccountListStore::Contents contents = store.read();
    PendingRemovals removals(store.removalRecordPath());
    if (const auto failure = removals.open(store.olderRemovals()).failure)
        return WriteFailureAlert::reason(*failure);
    // Every password as given, over whatever the credential store holds now.
    StoredAccounts before;
    quint64 key = 0;
    for (const Account& account : contents.accounts)
        before.rows.append({++key, account, AccountRow::Password::NotRead, {}});
    AccountRows after;
    QSet<quint64> typed;
    QSet<QString> listed;
    for (const Account& account : accounts) {
        AccountRow row{++key, account, AccountRow::Password::Known, {}};
        row.setSecret(Secret::fromText(account.password));
        after.append(row);
        typed.insert(row.key);
        listed.insert(canonicalAccountId(account.account));
    }
    const AccountListTransaction::Outcome outcome = AccountListTransaction::commit(
        credentials, store, removals, before, after, typed, CredentialStore::Interaction::Allowed);
    if (outcome.failure)
        return WriteFailureAlert::reason(*outcome.failure);
    while (removals.removeSome(credentials, listed, QDeadlineTimer::Forever)) {
    }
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
