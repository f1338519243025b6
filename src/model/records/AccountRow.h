#pragma once

#include "Account.h"

#include <QList>
#include <QtGlobal>

// One record of the list as the application holds it. The key tells the row apart from every
// other row of the list for as long as the row exists, also from rows that share its account
// ID; a password is known, not read yet, or kept back by the credential store (locked, or out of
// reach), and then its text is empty and must never be saved in place of the secret.
struct AccountRow {
    enum class Password { Known, NotRead, KeptBack };

    quint64 key = 0;
    Account record;
    Password password = Password::Known;

    // The same row, showing the same texts.
    bool operator==(const AccountRow& other) const {
        return key == other.key && password == other.password &&
               record.customName == other.record.customName &&
               record.account == other.record.account && record.password == other.record.password;
    }
};

using AccountRows = QList<AccountRow>;
