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

// What keeps a text from going exactly where an account ID or a password goes. The credential
// store's attributes are UTF-8 text that ends at a NUL; signing in types each character as a
// key, and a control character (a line break, a tab) is a key of its own.
enum class TextFault { None, Nul, ControlCharacter, NotUnicode };
TextFault textFault(const QString& text);
// Whether the credential store can keep an item under the ID exactly as it is spelled.
bool keyringCanHold(const QString& account);
