#pragma once

#include <QString>

// One store account. Records have no identity of their own: they are matched by account ID
// through sameAccountId().
struct Account {
    QString customName;
    QString account;
    QString password;
};

// Equal as Unicode text: canonically equivalent sequences match, letter case counts.
bool sameAccountId(const QString& left, const QString& right);

// The one spelling of an account ID that all its canonically equivalent spellings share
// (Unicode normalization form C, the form keyboards produce).
QString canonicalAccountId(const QString& account);
