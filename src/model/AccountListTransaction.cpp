#include "AccountListTransaction.h"

#include "AccountListStore.h"
#include "ChangeTicket.h"
#include "CredentialStore.h"

#include <QHash>
#include <QList>

namespace AccountListTransaction {

namespace {

// One secret a commit sets, and what to put back should the commit fail.
struct SecretChange {
    enum class Before { Secret, NoItem, Unknown };

    QString id;
    QString secret;
    // The ID as the row spells it, for the user.
    QString account;
    Before before = Before::Unknown;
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
        if (before.passwordsInText.contains(id) || before.pendingRemovals.contains(id)) {
            // The credential store may hold anything under this ID: set it, never take it back.
            change.before = SecretChange::Before::Unknown;
        } else if (!earlier) {
            change.before = SecretChange::Before::NoItem;
        } else if (earlier->password != AccountRow::Password::Known) {
            change.before = SecretChange::Before::Unknown;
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
    const QList<SecretChange> planned = plannedChanges(before, after);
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

    const QSet<QString> afterIds = idsOf(after);
    const QSet<QString> pending = (before.pendingRemovals | idsOf(before.rows)) - afterIds;
    if (std::optional<WriteFailure> failure = store.write(recordsOf(after), pending)) {
        undo(credentials, done, interaction);
        return {failure, false, before};
    }
    return {std::nullopt, false, StoredAccounts{after, {}, pending}};
}

QSet<QString> removeItems(CredentialStore& credentials, const StoredAccounts& stored,
                          const QSet<QString>& ids, CredentialStore::Interaction interaction) {
    const QSet<QString> listed = idsOf(stored.rows);
    QSet<QString> pending = stored.pendingRemovals;
    for (const QString& id : ids) {
        if (!pending.contains(id))
            continue;
        // An ID added again keeps its new password.
        if (listed.contains(id) || !credentials.remove(id, interaction).failed())
            pending.remove(id);
    }
    return pending;
}

} // namespace AccountListTransaction
