#include "ListEdits.h"

#include <algorithm>

namespace ListEdits {

namespace {

using Outcome = Edit::Outcome;

Edit refused(WriteFailure::Entry entry, TextFault fault) {
    Edit edit;
    edit.outcome = Outcome::Refused;
    edit.refusal.kind = WriteFailure::Kind::EntryRefused;
    edit.refusal.entry = entry;
    edit.refusal.fault = fault;
    return edit;
}

// Why the entered texts can't be stored as they are; none when they can. An empty password is
// not checked: it stands for the one the credential store holds.
std::optional<Edit> refusalOf(const Account& entered) {
    if (const TextFault fault = textFault(entered.account); fault != TextFault::None)
        return refused(WriteFailure::Entry::AccountId, fault);
    if (const TextFault fault = textFault(entered.password); fault != TextFault::None)
        return refused(WriteFailure::Entry::Password, fault);
    return std::nullopt;
}

Edit written(AccountRows rows) {
    Edit edit;
    edit.outcome = Outcome::Write;
    edit.rows = std::move(rows);
    return edit;
}

Edit outcome(Outcome outcome) {
    Edit edit;
    edit.outcome = outcome;
    return edit;
}

} // namespace

qsizetype positionOf(const AccountRows& rows, quint64 key) {
    const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                    [key](const AccountRow& row) { return row.key == key; });
    return found == rows.cend() ? -1 : found - rows.cbegin();
}

qsizetype positionOfId(const AccountRows& rows, const QString& account) {
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [&](const AccountRow& row) {
        return sameAccountId(row.record.account, account);
    });
    return found == rows.cend() ? -1 : found - rows.cbegin();
}

Edit add(const AccountRows& rows, quint64 key, const Account& entered) {
    if (positionOfId(rows, entered.account) >= 0)
        return outcome(Outcome::Duplicate);
    if (std::optional<Edit> refusal = refusalOf(entered))
        return *refusal;
    AccountRow row{key, entered, AccountRow::Password::Known, {}};
    row.setSecret(Secret::fromText(entered.password));
    AccountRows next = rows;
    next.append(row);
    Edit edit = written(std::move(next));
    edit.typed.insert(key);
    return edit;
}

Edit save(const AccountRows& rows, quint64 key, qsizetype remembered, const Account& entered) {
    const qsizetype own = positionOf(rows, key);
    // Keeping the record's own ID never makes a duplicate, even where other rows share it.
    const bool ownId = own >= 0 && sameAccountId(entered.account, rows[own].record.account);
    if (!ownId && positionOfId(rows, entered.account) >= 0)
        return outcome(Outcome::Duplicate);
    if (std::optional<Edit> refusal = refusalOf(entered))
        return *refusal;
    AccountRow row{key, entered, AccountRow::Password::NotRead, {}};
    const bool typed = !entered.password.isEmpty();
    if (typed) {
        row.setSecret(Secret::fromText(entered.password));
    } else if (own >= 0) {
        row.password = rows[own].password;
        row.secret = rows[own].secret;
        row.record.password = rows[own].record.password;
    }
    AccountRows next = rows;
    if (own >= 0)
        next[own] = row;
    else
        next.insert(std::clamp<qsizetype>(remembered, 0, rows.size()), row);
    Edit edit = written(std::move(next));
    if (typed)
        edit.typed.insert(key);
    return edit;
}

Edit remove(const AccountRows& rows, quint64 key) {
    const qsizetype own = positionOf(rows, key);
    if (own < 0)
        return {};
    AccountRows next = rows;
    next.removeAt(own);
    Edit edit = written(std::move(next));
    edit.removed = Removed{rows[own], own};
    return edit;
}

Edit restore(const AccountRows& rows, const Removed& removed) {
    // An account added again meanwhile is the one the user wants.
    if (positionOfId(rows, removed.row.record.account) >= 0)
        return outcome(Outcome::Duplicate);
    AccountRow row = removed.row;
    // What the credential store holds now, not what the row showed when it went.
    row.password = AccountRow::Password::NotRead;
    row.record.password.clear();
    row.secret = {};
    AccountRows next = rows;
    next.insert(std::clamp<qsizetype>(removed.position, 0, rows.size()), row);
    return written(std::move(next));
}

Edit move(const AccountRows& rows, quint64 key, quint64 beforeKey) {
    const qsizetype from = positionOf(rows, key);
    const qsizetype to = beforeKey ? positionOf(rows, beforeKey) : rows.size();
    // Just below itself, the list is written as it is, as any drop writes it.
    if (from < 0 || to < 0 || to == from)
        return {};
    // Taken out and put back in one write: a write without the record would also drop its
    // password from the credential store.
    AccountRows next = rows;
    next.move(from, to > from ? to - 1 : to);
    return written(std::move(next));
}

std::optional<quint64> beforeKeyFor(const AccountRows& rows, quint64 key, qsizetype offset) {
    const qsizetype from = positionOf(rows, key);
    const qsizetype to = from + offset;
    if (from < 0 || offset == 0 || to < 0 || to >= rows.size())
        return std::nullopt;
    // Going down, the row lands before the one after its new place.
    const qsizetype before = offset > 0 ? to + 1 : to;
    return before < rows.size() ? rows[before].key : 0;
}

} // namespace ListEdits
