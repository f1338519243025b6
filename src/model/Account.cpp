/*
 * Compares account IDs in Unicode form C, so é stored as one character or as e and an accent is
 * the same ID; letter case still counts.
 */
#include "Account.h"

#include <algorithm>

bool sameAccountId(const QString& left, const QString& right) {
    return left == right || canonicalAccountId(left) == canonicalAccountId(right);
}

QString canonicalAccountId(const QString& account) {
    return account.normalized(QString::NormalizationForm_C);
}

qsizetype indexOfAccount(const QList<Account>& accounts, const QString& account,
                         qsizetype preferred) {
    // Where records share an ID, the preferred row wins over the first; -1 or a row past the end
    // falls through to the search.
    if (preferred >= 0 && preferred < accounts.size() &&
        sameAccountId(accounts[preferred].account, account))
        return preferred;
    const auto found = std::find_if(accounts.cbegin(), accounts.cend(), [&](const Account& stored) {
        return sameAccountId(stored.account, account);
    });
    return found == accounts.cend() ? -1 : found - accounts.cbegin();
}
