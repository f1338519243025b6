#pragma once

#include "AccountRow.h"

#include <QString>
#include <optional>

// The password of one account, read from the system's credential store and from nowhere else.
namespace KeyringPassword {

struct Read {
    enum class Failure {
        None,
        // The store keeps it back: locked, or it would have to ask.
        KeptBack,
        // The store holds no password for the account.
        NoItem,
        Unreachable,
        NoAnswer,
        // The password, or the account ID, is nothing the sign-in can type (see refusal).
        NotTypeable,
    };

    std::optional<QString> password;
    Failure failure = Failure::None;
    AccountRow::Refusal refusal = AccountRow::Refusal::None;
    // The store's own words on a failure, for standard error; they name no secret.
    QString storeMessage;
};

Read read(const QString& account);

} // namespace KeyringPassword
