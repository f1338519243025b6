#pragma once

#include "CredentialStore.h"
#include "RemovalRecord.h"
#include "WriteFailure.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QString>

#include <optional>

// The one owner of the rule "this password must still leave the credential store": the account
// IDs that a change took out of the list, whose items go once their turn comes unless the list
// holds the ID again by then; the deleted ones among them wait while their undo is offered. Every
// ID is in the record behind it (RemovalRecord) before anything relies on it, so a process that
// ends at any moment leaves its removals to the next start. Used on the list's worker alone. IDs
// in canonical spelling.
class PendingRemovals {
public:
    explicit PendingRemovals(QString recordPath);

    // Once, before anything else: the record as the last process left it, and the IDs that an
    // older version kept in the preferences.
    RemovalRecord::Opened open(const QSet<QString>& olderIds);
    // On disk when it returns. IDs the credential store can't hold an item under are left out.
    std::optional<WriteFailure> add(const QSet<QString>& ids);
    // A deleted account whose undo is offered: its item stays until release().
    void hold(const QString& id);
    void release(const QString& id);
    // Until the process ends: the stored text that could not be read may still need the items.
    void suspend() { suspended_ = true; }
    // Removes the items of the IDs in turn that the list does not hold, until the deadline has
    // passed (after one removal at least), an ID held is reached, or the store refuses one (a
    // locked keyring would refuse the others too: the next change tries again). True when more
    // can be done at once.
    bool removeSome(CredentialStore& credentials, const QSet<QString>& listed,
                    QDeadlineTimer deadline);

private:
    // Writes down how far the removals have gone, every few seconds and at the end.
    void noteProgress(bool now);

    RemovalRecord record_;
    QSet<QString> held_;
    QDeadlineTimer noteAt_;
    bool suspended_ = false;
};
