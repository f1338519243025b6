#include "AccountListTransaction.h"

#include "AccountListStore.h"
#include "ChangeTicket.h"
#include "PendingRemovals.h"

#include <QList>

#include <algorithm>

namespace AccountListTransaction {

namespace {

using Item = CredentialStore::Item;

// One item a commit sets or removes, and what to put back should the commit fail.
struct SecretChange {
    QString id;
    // The ID as the row spells it, for the user.
    QString account;
    quint64 key = 0;
    // The secret to set; none removes the item.
    std::optional<Secret> wanted;
    // Where the secret comes from when it moves with its row; empty when wanted is known.
    QString movedFrom;
    Item previous;
    // False where the store holds the wanted secret already.
    bool needed = true;
};

// The IDs the credential store can hold items under.
QSet<QString> storableIds(const AccountRows& rows) {
    QSet<QString> ids;
    for (const AccountRow& row : rows) {
        if (keyringCanHold(row.record.account))
            ids.insert(canonicalAccountId(row.record.account));
    }
    return ids;
}

QList<SecretChange> plannedChanges(const StoredAccounts& before, const AccountRows& after,
                                   const QSet<quint64>& typed) {
    // The last row with an ID decides its secret.
    QHash<QString, const AccountRow*> deciding;
    QList<QString> order;
    for (const AccountRow& row : after) {
        if (!keyringCanHold(row.record.account))
            continue;
        const QString id = canonicalAccountId(row.record.account);
        if (!deciding.contains(id))
            order.append(id);
        deciding.insert(id, &row);
    }
    QHash<quint64, const AccountRow*> earlier;
    for (const AccountRow& row : before.rows)
        earlier.insert(row.key, &row);

    QList<SecretChange> changes;
    for (const QString& id : std::as_const(order)) {
        const AccountRow* row = deciding.value(id);
        const AccountRow* was = earlier.value(row->key);
        const QString wasId = was ? canonicalAccountId(was->record.account) : id;
        SecretChange change{id, row->record.account, row->key, {}, {}, {}};
        // A password that only the stored text carries goes into the store as it is known.
        const bool fromText =
            row->password == AccountRow::Password::Known && before.passwordsInText.contains(wasId);
        if (typed.contains(row->key) || fromText)
            change.wanted = row->secret;
        else if (wasId != id && keyringCanHold(was->record.account))
            change.movedFrom = wasId;
        else
            continue;
        changes.append(change);
    }
    return changes;
}

// The store kept the secret back (locked), or failed to answer at all.
std::optional<WriteFailure> notRead(const SecretChange& change, const Item& item) {
    if (item.error.failed())
        return WriteFailure{WriteFailure::Kind::SecretRefused, change.account, item.error, {}};
    return WriteFailure{WriteFailure::Kind::SecretNotRead,
                        change.account,
                        CredentialStore::Error{CredentialStore::Error::Kind::Locked, {}},
                        {}};
}

// Reads what the store holds now under each ID, and for a secret that moves, under the ID it
// comes from.
std::optional<WriteFailure> readPresent(CredentialStore& credentials,
                                        QList<SecretChange>& changes) {
    for (SecretChange& change : changes) {
        if (!change.movedFrom.isEmpty()) {
            const Item source = credentials.read(change.movedFrom);
            if (source.error.failed() || source.state == Item::State::Locked)
                return notRead(change, source);
            if (source.state == Item::State::Found)
                change.wanted = source.secret;
        }
        change.previous = credentials.read(change.id);
        if (change.previous.error.failed() || change.previous.state == Item::State::Locked)
            return notRead(change, change.previous);
        change.needed = change.previous.state == Item::State::Found
                            ? change.wanted != change.previous.secret
                            : change.wanted.has_value();
    }
    return std::nullopt;
}

CredentialStore::Error apply(CredentialStore& credentials, const SecretChange& change,
                             CredentialStore::Interaction interaction) {
    return change.wanted ? credentials.store(change.id, *change.wanted, interaction)
                         : credentials.remove(change.id, interaction);
}

// In reverse order, as far as the credential store lets it: a secret it will not take back
// stays, and the list that was stored before is still whole where it could be.
void undo(CredentialStore& credentials, const QList<SecretChange>& done,
          CredentialStore::Interaction interaction) {
    for (auto change = done.crbegin(); change != done.crend(); ++change) {
        if (change->previous.state == Item::State::Found)
            (void)credentials.store(change->id, change->previous.secret, interaction);
        else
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

Outcome commit(CredentialStore& credentials, AccountListStore& store, PendingRemovals& removals,
               const StoredAccounts& before, const AccountRows& after, const QSet<quint64>& typed,
               CredentialStore::Interaction interaction, ChangeTicket* ticket) {
    QList<SecretChange> changes = plannedChanges(before, after, typed);
    if (std::optional<WriteFailure> failure = readPresent(credentials, changes))
        return {failure, false, before};

    const QSet<QString> listedBefore = storableIds(before.rows);
    QSet<QString> arriving;
    for (const SecretChange& change : std::as_const(changes)) {
        if (change.needed && change.wanted && !listedBefore.contains(change.id))
            arriving.insert(change.id);
    }
    // Intent before effect: the list holds the ID once the text is written, and the removal then
    // leaves its item alone.
    if (std::optional<WriteFailure> failure = removals.add(arriving))
        return {failure, false, before};

    QList<SecretChange> done;
    for (const SecretChange& change : std::as_const(changes)) {
        if (!change.needed)
            continue;
        if (ticket && ticket->isAbandoned())
            break;
        if (const CredentialStore::Error error = apply(credentials, change, interaction);
            error.failed()) {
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

    // Recorded before the text that no longer lists them is written: a process that ends in
    // between leaves their removal to the next start.
    if (std::optional<WriteFailure> failure = removals.add(listedBefore - storableIds(after))) {
        undo(credentials, done, interaction);
        return {failure, false, before};
    }
    if (std::optional<WriteFailure> failure = store.write(recordsOf(after))) {
        undo(credentials, done, interaction);
        return {failure, false, before};
    }

    StoredAccounts stored{after, {}};
    for (const SecretChange& change : std::as_const(changes)) {
        if (change.movedFrom.isEmpty())
            continue;
        for (AccountRow& row : stored.rows) {
            if (row.key == change.key)
                row.setSecret(change.wanted.value_or(Secret()));
        }
    }
    return {std::nullopt, false, stored};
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
