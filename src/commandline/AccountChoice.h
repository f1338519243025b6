#pragma once

#include "Account.h"

#include <QList>
#include <QStringList>

// Which stored account a name given on the command line means: the account whose ID it is
// (sameAccountId), else the one account whose custom name it is exactly.
struct AccountChoice {
    enum class Kind { Found, NotFound, Ambiguous };

    Kind kind = Kind::NotFound;
    // Found: where the account stands in the list.
    qsizetype position = -1;
    // Ambiguous: the IDs of the accounts that carry the name, in the list's order.
    QStringList ids;

    static AccountChoice choose(const QList<Account>& accounts, const QString& given);
};
