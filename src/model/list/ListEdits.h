#pragma once

#include "AccountRow.h"
#include "WriteFailure.h"

#include <QSet>

#include <optional>

// The list's changes, each a function of the rows as stored that gives the rows to store, or why
// the change is refused. They hold no state and reach nothing, so that the list's worker computes
// each change on the rows as the changes before it left them, and the list can foresee the rows
// that its changes still on their way will leave.
namespace ListEdits {

// A row that a delete removed, and where it stood.
struct Removed {
    AccountRow row;
    qsizetype position = -1;
};

struct Edit {
    enum class Outcome {
        // Nothing to write: the row is gone, or the change would leave the list as it is.
        Nothing,
        Write,
        // The account ID is another row's.
        Duplicate,
        // What was entered can't be stored as it is: see refusal.
        Refused,
    };
    Outcome outcome = Outcome::Nothing;
    AccountRows rows;
    // The rows whose password is set from what was typed; every other row keeps the one the
    // credential store holds, moved with it to a new account ID.
    QSet<quint64> typed;
    std::optional<Removed> removed;
    WriteFailure refusal;
};

// Appends the record as a new row with the key, unless its account ID is in the list already.
Edit add(const AccountRows& rows, quint64 key, const Account& entered);
// Replaces the record of the row with the key, or puts it at remembered (kept within the list)
// where an earlier change removed the row. An account ID that another row carries is refused.
// An empty password leaves the password as the credential store holds it.
Edit save(const AccountRows& rows, quint64 key, qsizetype remembered, const Account& entered);
Edit remove(const AccountRows& rows, quint64 key);
// Puts a deleted row back where it stood (kept within the list), unless its account ID is in the
// list again. Its password is the one the credential store holds, which the delete left there.
Edit restore(const AccountRows& rows, const Removed& removed);
// Moves the row to stand just before the row with beforeKey, or last when beforeKey is 0 (no
// row's key). Nothing when either row is gone, or beforeKey is the row's own.
Edit move(const AccountRows& rows, quint64 key, quint64 beforeKey);

// The row that the row with the key must stand before to go offset places up (negative) or down;
// 0 for the end; none where it can't go so far.
std::optional<quint64> beforeKeyFor(const AccountRows& rows, quint64 key, qsizetype offset);

qsizetype positionOf(const AccountRows& rows, quint64 key);
// The first row with the account ID; -1 when none has it.
qsizetype positionOfId(const AccountRows& rows, const QString& account);

} // namespace ListEdits
