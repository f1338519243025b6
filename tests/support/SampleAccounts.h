#pragma once

#include "Account.h"

#include <QList>
#include <QString>

// "abc" is three records with the IDs a, b and c, named "Name a"… with the passwords "secret a"….
QList<Account> accounts(const QString& ids);
// The records' IDs run together: "abc".
QString ids(const QList<Account>& accounts);
