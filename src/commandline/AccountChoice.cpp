#include "AccountChoice.h"

AccountChoice AccountChoice::choose(const QList<Account>& accounts, const QString& given) {
    // An ID wins over a name: a name may be anything, an ID names one account.
    for (qsizetype position = 0; position < accounts.size(); ++position) {
        if (sameAccountId(accounts[position].account, given))
            return {Kind::Found, position, {}};
    }
    AccountChoice choice;
    for (qsizetype position = 0; position < accounts.size(); ++position) {
        if (accounts[position].customName != given)
            continue;
        choice.position = position;
        choice.ids << accounts[position].account;
    }
    if (choice.ids.size() == 1)
        return {Kind::Found, choice.position, {}};
    if (choice.ids.size() > 1)
        return {Kind::Ambiguous, -1, choice.ids};
    return {};
}
