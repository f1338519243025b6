#include "AccountListTransaction.h"

#include "AccountListStore.h"
#include "ChangeTicket.h"
#include "CredentialStore.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace AccountListTransaction {

namespace {

// One secret a commit sets, and what to put back should the commit fail.
struct SecretChange {
    // NotKnown until commit() has read it.
    enum class Before { Secret, NoItem, NotKnown };

    QString id;
    QString secret;
    // The ID as the row spells it, for the user.
    QString account;
    Before before = Before::NotKnown;
    QString previous;
};

QSet<QString> idsOf(const AccountRows& rows) {
    QSet<QString> ids;
    for (const AccountRow& row : rows)
        ids.insert(canonicalAccountId(row.record.account));
    return ids;
}

QList<SecretChange> plannedChanges(const StoredAccounts& before, const AccountRows& after) {
    // The last row with an ID decides its secret; a password that is not known leaves the stored
    // secret alone.
    QHash<QString, const AccountRow*> wanted;
    QList<QString> order;
    for (const AccountRow& row : after) {
        const QString id = canonicalAccountId(row.record.account);
        if (!wanted.contains(id))
            order.append(id);
        wanted.insert(id, row.password == AccountRow::Password::Known ? &row : nullptr);
    }
    QHash<QString, const AccountRow*> had;
    for (const AccountRow& row : before.rows)
        had.insert(canonicalAccountId(row.record.account), &row);

    QList<SecretChange> changes;
    for (const QString& id : std::as_const(order)) {
        const AccountRow* row = wanted.value(id);
        if (!row)
            continue;
        SecretChange change{id, row->record.password, row->record.account, {}, {}};
        const AccountRow* earlier = had.value(id);
        if (before.passwordsInText.contains(id) ||
            (!earlier && before.pendingRemovals.contains(id))) {
            // The row's password came from the text, or the item of an account that left waits
            // for its removal: the credential store may hold anything under this ID.
            change.before = SecretChange::Before::NotKnown;
        } else if (!earlier) {
            change.before = SecretChange::Before::NoItem;
        } else if (earlier->password != AccountRow::Password::Known) {
            change.before = SecretChange::Before::NotKnown;
        } else if (earlier->record.password == change.secret) {
            continue;
        } else {
            change.before = SecretChange::Before::Secret;
            change.previous = earlier->record.password;
        }
        changes.append(change);
    }
    return changes;
}

// Reads the secrets the change would replace without knowing them, so that a failed or
// abandoned change can put back exactly what was there. One the store keeps back (locked) stops
// the change before anything is written.
std::optional<WriteFailure> readPrevious(CredentialStore& credentials,
                                         QList<SecretChange>& changes) {
    if (std::none_of(changes.cbegin(), changes.cend(), [](const SecretChange& change) {
            return change.before == SecretChange::Before::NotKnown;
        }))
        return std::nullopt;
    const HeldSecrets held = heldSecrets(credentials.readAll());
    QList<SecretChange> known;
    for (SecretChange change : std::as_const(changes)) {
        if (change.before == SecretChange::Before::NotKnown) {
            if (const auto secret = held.secrets.constFind(change.id);
                secret != held.secrets.cend()) {
                if (*secret == change.secret)
                    continue;
                change.before = SecretChange::Before::Secret;
                change.previous = *secret;
            } else if (held.mayHold(change.id)) {
                return WriteFailure{
                    WriteFailure::Kind::SecretNotRead,
                    change.account,
                    held.error.failed()
                        ? held.error
                        : CredentialStore::Error{CredentialStore::Error::Kind::Locked, {}},
                    {}};
            } else {
                change.before = SecretChange::Before::NoItem;
            }
        }
        known.append(change);
    }
    changes = known;
    return std::nullopt;
}

// In reverse order, as far as the credential store lets it: a secret it will not take back
// stays, and the list that was stored before is still whole where it could be.
void undo(CredentialStore& credentials, const QList<SecretChange>& done,
          CredentialStore::Interaction interaction) {
    for (auto change = done.crbegin(); change != done.crend(); ++change) {
        if (change->before == SecretChange::Before::Secret)
            (void)credentials.store(change->id, change->previous, interaction);
        else if (change->before == SecretChange::Before::NoItem)
            (void)credentials.remove(change->id, interaction);
    }
}

QList<Account> recordsOf(const AccountRows& rows) {
    QList<Account> records;
    records.reserve(rows.size());
    for (const AccountRow& row : rows)
        records.append(row.record);
    return records;
}

} // namespace

Outcome commit(CredentialStore& credentials, AccountListStore& store, const StoredAccounts& before,
               const AccountRows& after, CredentialStore::Interaction interaction,
               ChangeTicket* ticket) {
    QList<SecretChange> planned = plannedChanges(before, after);
    if (std::optional<WriteFailure> failure = readPrevious(credentials, planned))
        return {failure, false, before};
    QList<SecretChange> done;
    for (const SecretChange& change : planned) {
        if (ticket && ticket->isAbandoned())
            break;
        const CredentialStore::Error error =
            credentials.store(change.id, change.secret, interaction);
        if (error.failed()) {
            undo(credentials, done, interaction);
            return {WriteFailure{WriteFailure::Kind::SecretRefused, change.account, error, {}},
                    false, before};
        }
        done.append(change);
    }
    // A secret the credential store took only after the user gave up the change goes too.
    if (ticket && !ticket->takeEffect()) {
        undo(credentials, done, interaction);
        return {std::nullopt, true, before};
    }

    // Pending removals stay recorded until removeItems() has done them.
    const QSet<QString> pending = before.pendingRemovals | (idsOf(before.rows) - idsOf(after));
    if (std::optional<WriteFailure> failure = store.write(recordsOf(after), pending)) {
        undo(credentials, done, interaction);
        return {failure, false, before};
    }
    return {std::nullopt, false, StoredAccounts{after, {}, pending}};
}

Removal removeItems(CredentialStore& credentials, const StoredAccounts& stored,
                    const QSet<QString>& skipped, QDeadlineTimer deadline) {
    const QSet<QString> listed = idsOf(stored.rows);
    Removal removal{stored.pendingRemovals, false};
    bool removedOne = false;
    for (const QString& id : stored.pendingRemovals) {
        if (skipped.contains(id))
            continue;
        // An ID added again keeps its new password.
        if (listed.contains(id)) {
            removal.pending.remove(id);
            continue;
        }
        if (removedOne && deadline.hasExpired())
            break;
        // Work the user did not just ask for: a store that would ask first keeps it for later.
        if (credentials.remove(id, CredentialStore::Interaction::Forbidden).failed()) {
            removal.refused = true;
            break;
        }
        removal.pending.remove(id);
        removedOne = true;
    }
    return removal;
}

HeldSecrets heldSecrets(const CredentialStore::Items& items) {
    HeldSecrets held;
    held.error = items.error;
    held.lockedUnnamed = items.lockedUnnamed;
    // Another tool may have stored a second spelling of an ID: ours, the canonical one, wins.
    for (auto item = items.secrets.cbegin(); item != items.secrets.cend(); ++item) {
        const QString id = canonicalAccountId(item.key());
        if (item.key() == id || !held.secrets.contains(id))
            held.secrets.insert(id, item.value());
    }
    for (const QString& account : items.locked)
        held.locked.insert(canonicalAccountId(account));
    return held;
}

} // namespace AccountListTransaction
