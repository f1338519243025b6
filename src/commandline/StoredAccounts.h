#pragma once

#include "Account.h"

#include <QList>
#include <QString>

// The stored list as the running instance last saved it, for a reader beside it.
namespace StoredAccounts {

struct Read {
    QList<Account> accounts;
    // The stored text could not be read; it is left as it is.
    bool unreadable = false;
    // The preferences file, or the platform's name for the preferences.
    QString fileName;
};

// Writes nothing: text that can't be read is not copied aside, passwords an older version kept
// in the text stay there unused, and the removals still to do stay to do.
Read read();

} // namespace StoredAccounts
