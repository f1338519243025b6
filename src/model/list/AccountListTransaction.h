#pragma once

#include "AccountRow.h"
#include "CredentialStore.h"
#include "WriteFailure.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class AccountListStore;
class ChangeTicket;

// The list as it is stored: its rows (the known passwords are the credential store's secrets,
// but for the IDs whose passwords the stored text still carries, from an older stored form),
// and the account IDs whose credential items wait to be removed (one that is in the list again
// keeps its item: removeItems() drops it). IDs in canonical spelling.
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
// or when the ticket is abandoned first, puts back what it set. A secret whose present value the
// rows do not tell is read first, so that it can be put back; where the credential store will
// not tell it either, nothing is written.
Outcome commit(CredentialStore& credentials, AccountListStore& store, const StoredAccounts& before,
               const AccountRows& after, CredentialStore::Interaction interaction,
               ChangeTicket* ticket = nullptr);

struct Removal {
    QSet<QString> pending;
    // The credential store refused a removal: it would most likely refuse the others too.
    bool refused = false;
};

// Removes the credential items of the pending IDs, but for those skipped, one after another
// until the deadline passes (after one at least) or the store refuses one. An ID that is in the
// list again keeps its item, and is no longer pending.
Removal removeItems(CredentialStore& credentials, const StoredAccounts& stored,
                    const QSet<QString>& skipped = {},
                    QDeadlineTimer deadline = QDeadlineTimer::Forever);

// What readAll() found, by canonical ID.
struct HeldSecrets {
    CredentialStore::Error error;
    QHash<QString, QString> secrets;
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
