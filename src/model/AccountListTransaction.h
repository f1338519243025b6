#pragma once

#include "AccountRow.h"
#include "CredentialStore.h"
#include "WriteFailure.h"

#include <QSet>
#include <QString>

#include <optional>

class AccountListStore;
class ChangeTicket;

// The list as it is stored: its rows (the known passwords are the credential store's secrets,
// but for the IDs whose passwords the stored text still carries, from an older stored form),
// and the account IDs whose credential items wait to be removed. IDs in canonical spelling.
struct StoredAccounts {
    AccountRows rows;
    QSet<QString> passwordsInText;
    QSet<QString> pendingRemovals;
};

// Replaces the stored list with another, so that at every moment the stored list is whole, each
// record with its password: the secrets that change go first, then the text, durably; the
// secrets of the accounts that left are removed afterwards, by removeItems(). Runs on a thread
// that may wait.
namespace AccountListTransaction {

struct Outcome {
    // Empty when the new list is stored, or the change was abandoned.
    std::optional<WriteFailure> failure;
    bool abandoned = false;
    // The list as stored afterwards.
    StoredAccounts stored;
};

// Sets the secrets that change, then writes the text with the pending removals; on a failure,
// or when the ticket is abandoned first, puts back what it set.
Outcome commit(CredentialStore& credentials, AccountListStore& store, const StoredAccounts& before,
               const AccountRows& after, CredentialStore::Interaction interaction,
               ChangeTicket* ticket = nullptr);

// Removes the credential items of the pending IDs that are in the list no longer; those the
// store refused stay pending. Answers the IDs still pending.
QSet<QString> removeItems(CredentialStore& credentials, const StoredAccounts& stored,
                          const QSet<QString>& ids, CredentialStore::Interaction interaction);

} // namespace AccountListTransaction
