/*
 * Keeps a row's password state in step with its secret, and decides from that state, then from the
 * characters, whether an action is refused.
 */
#include "AccountRow.h"

void AccountRow::setSecret(const Secret& held) {
    secret = held;
    const std::optional<QString> text = held.text();
    password = text ? Password::Known : Password::NotText;
    // Bytes that spell no text leave this empty, while the secret still holds them.
    record.password = text.value_or(QString());
}

AccountRow::Refusal AccountRow::refusal(Action action) const {
    switch (password) {
    case Password::NotRead:
        return Refusal::PasswordNotRead;
    case Password::KeptBack:
        // The form can still rename the row and leave its password as it is.
        return action == Action::Edit ? Refusal::None : Refusal::PasswordKeptBack;
    case Password::NotText:
        return action == Action::Edit ? Refusal::None : Refusal::PasswordNotText;
    case Password::Known:
        break;
    }
    // Past here the texts get typed: a password "a", tab, "b" can be shown and copied but not used
    // to sign in.
    if (action != Action::SignIn)
        return Refusal::None;
    if (textFault(record.account) != TextFault::None)
        return Refusal::AccountIdNotTypeable;
    if (textFault(record.password) != TextFault::None)
        return Refusal::PasswordNotTypeable;
    return Refusal::None;
}
