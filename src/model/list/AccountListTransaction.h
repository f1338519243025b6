#pragma once

#include "AccountRow.h"
#include "CredentialStore.h"
#include "WriteFailure.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class AccountListStore;
class ChangeTicket;
class PendingRemovals;

// The list as it is stored: its rows, and the account IDs whose passwords the stored text still
// carries (an older stored form), which the credential store may not hold yet. IDs in canonical
// spelling.
struct StoredAccounts {
    AccountRows rows;
    QSet<QString> passwordsInText;
};

// Replaces the stored list with another, so that at every moment the stored list is whole, each
// record with its password. Runs on a thread that may wait.
namespace AccountListTransaction {

struct Outcome {
    // Empty when the new list is stored, or the change was abandoned.
    std::optional<WriteFailure> failure;
    bool abandoned = false;
    // The list as stored afterwards.
    StoredAccounts stored;
};

// First the secrets that change: those typed (the rows of typed), those the stored text still
// carries, and those that move with a row to a new account ID. What the credential store holds
// under each ID now is read first, so that a failed or abandoned change puts back exactly that,
// and a secret that moves is the one the store holds, not a copy kept in memory; where the store
// will not tell it, nothing is written. An ID the stored list does not hold yet is recorded for
// removal before its secret is stored, so that an end of the process before the text is written
// leaves nothing behind. Then the IDs that leave the list are recorded for removal, and the text
// is written, durably. Their items go later, through PendingRemovals.
Outcome commit(CredentialStore& credentials, AccountListStore& store, PendingRemovals& removals,
               const StoredAccounts& before, const AccountRows& after, const QSet<quint64>& typed,
               CredentialStore::Interaction interaction, ChangeTicket* ticket = nullptr);

// What readAll() found, by canonical ID.
struct HeldSecrets {
    CredentialStore::Error error;
    QHash<QString, Secret> secrets;
    // IDs with an item whose secret could not be read.
    QSet<QString> locked;
    bool lockedUnnamed = false;

    // An ID without a secret here may still have an item.
    bool mayHold(const QString& id) const {
        return error.failed() || lockedUnnamed || locked.contains(id);
    }
};
HeldSecrets heldSecrets(const CredentialStore::Items& items);

} // namespace AccountListTransaction
