#pragma once

#include "Account.h"
#include "Secret.h"

#include <QList>
#include <QtGlobal>

// One record of the list as the application holds it. The key tells the row apart from every
// other row of the list for as long as the row exists, also from rows that share its account ID.
struct AccountRow {
    // What the row knows of its password. Known: the credential store's secret is text, and the
    // record's password is that text (the empty text where there is no item). NotText: the secret
    // is bytes that spell no text; they are kept, moved and put back exactly, but never shown,
    // copied or typed. NotRead and KeptBack (the store would not tell it: locked, or out of
    // reach): the record's password is empty and must never be saved in place of the secret.
    enum class Password { Known, NotRead, KeptBack, NotText };

    // What a user may ask of a row, and why the row can't do it now.
    enum class Action { ShowPassword, CopyPassword, SignIn, Edit };
    enum class Refusal {
        None,
        PasswordNotRead,
        PasswordKeptBack,
        PasswordNotText,
        // A character of the account ID or the password that signing in can't type exactly.
        AccountIdNotTypeable,
        PasswordNotTypeable,
    };

    quint64 key = 0;
    Account record;
    Password password = Password::Known;
    // What the credential store holds, when the password is Known or NotText; empty where there
    // is no item.
    Secret secret;

    // Known, with the secret's text as the record's password, or NotText.
    void setSecret(const Secret& held);
    // The one answer to what the row may do in each password state.
    Refusal refusal(Action action) const;

    // The same row, showing the same texts.
    bool operator==(const AccountRow& other) const {
        return key == other.key && password == other.password &&
               record.customName == other.record.customName &&
               record.account == other.record.account && record.password == other.record.password &&
               secret == other.secret;
    }
};

using AccountRows = QList<AccountRow>;
