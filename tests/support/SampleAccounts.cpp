#include "SampleAccounts.h"

QList<Account> accounts(const QString& ids) {
    QList<Account> list;
    for (QChar id : ids)
        list.append({QStringLiteral("Name ") + id, QString(id), QStringLiteral("secret ") + id});
    return list;
}

QString ids(const QList<Account>& accounts) {
    QString ids;
    for (const Account& account : accounts)
        ids += account.account;
    return ids;
}
