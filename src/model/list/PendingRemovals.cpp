#include "PendingRemovals.h"

#include <chrono>

namespace {

// Written down now and then, not after each ID: a removal done again after a crash finds nothing
// to remove.
constexpr std::chrono::seconds noteEvery(5);

} // namespace

PendingRemovals::PendingRemovals(QString recordPath)
    : record_(std::move(recordPath)) {}

RemovalRecord::Opened PendingRemovals::open(const QSet<QString>& olderIds) {
    RemovalRecord::Opened opened = record_.open();
    if (std::optional<WriteFailure> failure = add(olderIds); failure && !opened.failure)
        opened.failure = failure;
    return opened;
}

std::optional<WriteFailure> PendingRemovals::add(const QSet<QString>& ids) {
    QStringList kept;
    for (const QString& id : ids) {
        if (keyringCanHold(id))
            kept.append(canonicalAccountId(id));
    }
    // In a fixed order: the same change records the same text.
    kept.sort();
    return record_.append(kept);
}

void PendingRemovals::hold(const QString& id) {
    held_.insert(canonicalAccountId(id));
}

void PendingRemovals::release(const QString& id) {
    held_.remove(canonicalAccountId(id));
}

bool PendingRemovals::removeSome(CredentialStore& credentials, const QSet<QString>& listed,
                                 QDeadlineTimer deadline) {
    if (suspended_)
        return false;
    bool first = true;
    for (;;) {
        const QList<RemovalRecord::Entry> entries = record_.next(64);
        if (entries.isEmpty())
            break;
        for (const RemovalRecord::Entry& entry : entries) {
            if (!first && deadline.hasExpired()) {
                noteProgress(false);
                return true;
            }
            const QString id = canonicalAccountId(entry.id);
            // Its turn comes again once its undo is no longer offered.
            if (held_.contains(id)) {
                noteProgress(true);
                return false;
            }
            // An ID in the list again keeps its item; one no item can be held under has none.
            if (!listed.contains(id) && keyringCanHold(id)) {
                // Work the user did not just ask for: a store that would ask first keeps it for
                // later.
                if (credentials.remove(id, CredentialStore::Interaction::Forbidden).failed()) {
                    noteProgress(true);
                    return false;
                }
            }
            record_.done(entry.end);
            first = false;
        }
    }
    noteProgress(true);
    return false;
}

void PendingRemovals::noteProgress(bool now) {
    if (!now && !noteAt_.hasExpired())
        return;
    // Not written down, the progress is only done again by the next start.
    (void)record_.noteProgress();
    noteAt_.setRemainingTime(noteEvery);
}
