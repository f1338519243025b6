/*
 * Stores the account list as JSON text in the settings and its passwords in the credential store,
 * keyed by canonical account ID. Reading the list answers at once, filling in whatever passwords
 * the cache holds, while password reads and writes take turns in a queue and answer through
 * callbacks. A write loads the secrets, stores the changed ones, replaces the text and then
 * deletes the secrets of IDs that left the list; a refusal before the text is replaced starts
 * putting the earlier secrets back. The cached secrets and the sets of locked, unread and stale
 * IDs carry what is known from one step to the next.
 */
#include "AccountListStore.h"

#include "AccountListCodec.h"
#include "CredentialStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>

#include <cstdio>
#include <unistd.h>

namespace {

// Records whose IDs share a canonical form give one entry, so the set can be smaller than the
// list.
QSet<QString> canonicalIds(const QList<Account>& accounts) {
    QSet<QString> ids;
    for (const Account& account : accounts)
        ids.insert(canonicalAccountId(account.account));
    return ids;
}

} // namespace

// The changes of one write's secrets, made one after another: the first refusal ends it (a
// keyring that asks to be unlocked asks once), and what was set before it is put back.
struct AccountListStore::SecretWrite {
    QList<SecretChange> planned;
    // Both the number of changes made and the index of the one in progress: if the second of three
    // is refused, this is 1 and finished receives just the first.
    qsizetype done = 0;
    // Given the first refusal (empty when none) and the changes made.
    std::function<void(QString, QList<SecretChange>)> finished;
};

AccountListStore::AccountListStore(QSettings& settings, CredentialStore& credentials)
    : accounts_(settings, QStringLiteral("accounts"), QStringLiteral("[]"))
    , settings_(settings)
    , credentials_(credentials) {}

QList<Account> AccountListStore::readAccounts() {
    const std::optional<QString> text = accounts_.read();
    if (!text)
        return {};
    AccountListCodec::Decoded decoded = AccountListCodec::decode(*text);
    if (!decoded.error.isEmpty()) {
        std::printf("%s\n", qUtf8Printable(decoded.error));
        std::fflush(stdout);
        // An unreadable list is returned empty, just like a stored empty one; this flag is how
        // readContents() tells them apart.
        unreadableSeen_ = true;
        (void)keepUnreadableCopy(*text);
        return {};
    }
    return join(decoded.accounts, decoded.passwordInline);
}

// Inline passwords stay as decoded; the others come from the cached secrets. An ID whose secret is
// locked or not loaded yet gets an empty password and goes into notReadIds_, which is how write()
// later knows that the emptiness means unknown and not a cleared password.
QList<Account> AccountListStore::join(const QList<Account>& decoded,
                                      const QList<bool>& passwordInline) {
    QList<Account> accounts = decoded;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (passwordInline[i])
            continue;
        const QString id = canonicalAccountId(accounts[i].account);
        if (secretsLoaded_ && !lockedIds_.contains(id)) {
            // An ID without a stored secret gets an empty string here and counts as read, so
            // saving that empty password later is a real change.
            accounts[i].password = secrets_.value(id);
            notReadIds_.remove(id);
        } else {
            notReadIds_.insert(id);
        }
    }
    return accounts;
}

// Does not wait for the credential store: before the first successful load, passwords that are not
// inline come back empty.
AccountListStore::Contents AccountListStore::readContents() {
    unreadableSeen_ = false;
    Contents contents{readAccounts(), {}};
    if (unreadableSeen_ && !keptCopyIn_.isEmpty())
        contents.unreadableNotice =
            tr("The saved account list could not be read, so Vessoran starts with an empty "
               "list. A copy of the saved list is kept in %1.")
                .arg(QDir::toNativeSeparators(keptCopyIn_));
    else if (unreadableSeen_)
        contents.unreadableNotice =
            tr("The saved account list could not be read, so Vessoran starts with an empty list. "
               "The saved list is still in %1, under “accounts”.")
                .arg(QDir::toNativeSeparators(settings_.fileName()));
    return contents;
}

// A job holds the queue until it calls the function it is given, also on its failure paths; one
// that never does so blocks every job behind it. The job may call it before returning.
void AccountListStore::inTurn(std::function<void(std::function<void()>)> job) {
    jobs_.push_back([this, job = std::move(job)] {
        job([this] {
            jobRunning_ = false;
            runNextJob();
        });
    });
    if (!jobRunning_)
        runNextJob();
}

void AccountListStore::runNextJob() {
    if (jobs_.empty())
        return;
    // Taken out of the queue before it runs, because a job that finishes at once re-enters
    // runNextJob(), which pops the next entry; the local copy keeps the running closure alive
    // meanwhile.
    const std::function<void()> next = std::move(jobs_.front());
    jobs_.pop_front();
    jobRunning_ = true;
    next();
}

void AccountListStore::readPasswords(QObject* receiver, Reply<QString> reply) {
    inTurn([this, receiver = QPointer<QObject>(receiver),
            reply = std::move(reply)](const std::function<void()>& done) {
        // The answer first: the next call must not answer before this one.
        readPasswordsNow([receiver, reply, done](const QString& notice) {
            // A receiver deleted in the meantime gets no reply, but the turn must still be passed
            // on.
            if (receiver)
                reply(notice);
            done();
        });
    });
}

// The notice is empty on each path except one: the inline passwords reached the credential store
// but the text could not be rewritten without them.
void AccountListStore::readPasswordsNow(std::function<void(QString)> answer) {
    loadSecrets([this, answer] {
        // Lists stored with passwords inline move them into the credential store, then drop
        // them from the text. A refusal leaves the text as it is, to be tried again at the next
        // read; a conversion whose text could not be written is not tried again until the
        // stored text changes, since each write makes every view read again.
        const std::optional<QString> text = accounts_.read();
        if (!text || text == unsavedConversion_)
            return answer({});
        const AccountListCodec::Decoded decoded = AccountListCodec::decode(*text);
        if (!decoded.error.isEmpty() || !decoded.passwordInline.contains(true))
            return answer({});
        // When several inline records share an ID, the later insert replaces the earlier, the same
        // last-record rule that write() follows.
        QHash<QString, QString> inlineSecrets;
        for (qsizetype i = 0; i < decoded.accounts.size(); ++i) {
            if (decoded.passwordInline[i])
                inlineSecrets.insert(canonicalAccountId(decoded.accounts[i].account),
                                     decoded.accounts[i].password);
        }
        // The secrets are stored before the text loses them, so a refusal or an interruption
        // between the two steps still leaves the passwords in the text.
        auto conversion = std::make_shared<SecretWrite>();
        conversion->planned = plannedChanges(inlineSecrets);
        conversion->finished = [this, answer, text = *text,
                                decoded](const QString& refusal, const QList<SecretChange>& done) {
            if (!refusal.isEmpty())
                return undoSecrets(done, [answer] { answer({}); });
            // Calls write() directly because this job already holds the turn: a job queued through
            // writeAccounts() would wait for this one, which itself waits for the write. The
            // secrets just stored are in the cache by now, so write() plans no second change for
            // them.
            write(join(decoded.accounts, decoded.passwordInline),
                  [this, answer, text](const QString& reason) {
                      if (reason.isEmpty())
                          return answer({});
                      unsavedConversion_ = text;
                      answer(tr("The account list could not be saved in %1, so the passwords "
                                "stored in that file stay there for now. Check that the file and "
                                "its folder can be written to: Vessoran tries again when you "
                                "change the list or start it again.")
                                 .arg(QDir::toNativeSeparators(settings_.fileName())));
                  });
        };
        applySecrets(conversion);
    });
}

void AccountListStore::writeAccounts(const QList<Account>& accounts, QObject* receiver,
                                     Reply<QString> reply) {
    // The list is copied into the job, so the caller may change its own while this one waits.
    inTurn([this, accounts, receiver = QPointer<QObject>(receiver),
            reply = std::move(reply)](const std::function<void()>& done) {
        write(accounts, [receiver, reply, done](const QString& reason) {
            if (receiver)
                reply(reason);
            done();
        });
    });
}

// Must run inside a turn already held. An empty reason means that the new text is in effect;
// otherwise it is for the user, and is given after the attempt to put back the secrets already
// changed.
void AccountListStore::write(const QList<Account>& accounts,
                             std::function<void(QString)> finished) {
    loadSecrets([this, accounts, finished = std::move(finished)] {
        // Collects the IDs whose secrets may have to go: deletions that failed earlier plus the
        // IDs of the list being replaced. With c stale, a and b stored and a new list of just a,
        // the secrets of b and c are deleted.
        QSet<QString> leavingIds = staleIds_;
        // Text equal to the last one written here has known IDs and needs no decoding; other text
        // came from elsewhere or an earlier run.
        if (const std::optional<QString> text = accounts_.read(); text && *text == writtenText_) {
            leavingIds.unite(writtenIds_);
        } else if (text) {
            const AccountListCodec::Decoded stored = AccountListCodec::decode(*text);
            if (!stored.error.isEmpty()) {
                // The unreadable text is about to be overwritten, so without a kept copy the write
                // stops here, before any secret is touched. Its decoded list is empty and adds no
                // IDs below.
                if (QString reason = keepUnreadableCopy(*text); !reason.isEmpty())
                    return finished(reason);
            }
            leavingIds.unite(canonicalIds(stored.accounts));
        }

        // The last record with an ID decides its secret. An empty password that a read gave
        // out because the secret could not be read leaves the stored secret alone.
        QHash<QString, QString> wanted;
        // Holds every ID of the new list, also those whose password is left alone, so that their
        // secrets are not taken for leftovers and deleted.
        QSet<QString> ids;
        for (const Account& account : accounts) {
            const QString id = canonicalAccountId(account.account);
            ids.insert(id);
            // The removal cancels what an earlier record with the same ID asked for: a with
            // password x followed by a with an unread empty one plans nothing for a.
            if (account.password.isEmpty() && notReadIds_.contains(id))
                wanted.remove(id);
            else
                wanted.insert(id, account.password);
        }
        auto secrets = std::make_shared<SecretWrite>();
        secrets->planned = plannedChanges(wanted);
        secrets->finished = [this, accounts, ids, leavingIds,
                             finished](const QString& refusal, const QList<SecretChange>& done) {
            if (!refusal.isEmpty())
                return undoSecrets(done, [finished, refusal] { finished(refusal); });
            accounts_.notifyObservers();
            // The encoder writes names and IDs only, so this is also the step that drops inline
            // passwords from the text.
            const QString text = QString::fromUtf8(AccountListCodec::encode(accounts));
            if (QString reason = accounts_.write(text); !reason.isEmpty())
                return undoSecrets(done, [finished, reason] { finished(reason); });
            // Remembered only after a successful write, since the next one takes writtenIds_ as
            // the stored IDs whenever the text still matches.
            writtenText_ = text;
            writtenIds_ = ids;
            // The new list is in effect: a deletion that fails now is no failure of the write,
            // and is tried again at the next one.
            removeItems(leavingIds - ids);
            // Does not wait for the deletions; their replies only update staleIds_.
            finished({});
        };
        applySecrets(secrets);
    });
}

AccountListStore::Registration AccountListStore::observeAccounts(std::function<void()> handler) {
    return accounts_.observe(std::move(handler));
}

// Continues whether or not the read succeeded, so what follows must check secretsLoaded_ and
// lockedIds_. While any ID is locked, each call reads again, which is how a keyring unlocked later
// is noticed.
void AccountListStore::loadSecrets(std::function<void()> then) {
    if (secretsLoaded_ && lockedIds_.isEmpty())
        return then();
    credentials_.readAll(&replies_, [this, then](const CredentialStore::Items& items) {
        // Unreachable: what was read before stays, and unread secrets are never written over.
        if (!items.error.isEmpty())
            return then();
        secrets_.clear();
        for (auto item = items.secrets.cbegin(); item != items.secrets.cend(); ++item) {
            // Another tool may have stored a second spelling of an ID: ours, the canonical one,
            // wins.
            const QString id = canonicalAccountId(item.key());
            // If B has the canonical form A and both are stored, A's secret wins in either order:
            // coming second it overwrites B's, coming first it keeps B's out. Between two
            // non-canonical spellings, the first one visited stays.
            if (item.key() == id || !secrets_.contains(id))
                secrets_.insert(id, item.value());
        }
        lockedIds_.clear();
        // Runs after secrets_ is complete, because a locked item counts only when no other
        // spelling of its ID gave a readable secret.
        for (const QString& account : std::as_const(items.locked)) {
            if (const QString id = canonicalAccountId(account); !secrets_.contains(id))
                lockedIds_.insert(id);
        }
        secretsLoaded_ = true;
        then();
    });
}

QList<AccountListStore::SecretChange>
AccountListStore::plannedChanges(const QHash<QString, QString>& wanted) const {
    QList<SecretChange> changes;
    for (auto secret = wanted.cbegin(); secret != wanted.cend(); ++secret) {
        const QString& id = secret.key();
        const auto known = secrets_.constFind(id);
        // Skips secrets already stored with the same value, so renaming a record does not touch
        // the credential store. Before a successful load nothing can be skipped.
        if (secretsLoaded_ && known != secrets_.cend() && *known == secret.value())
            continue;
        // The last member records whether the old state is known. If it is, an unset previous
        // means that there was no secret, and undoing removes the new one; if it is not, undoing
        // must leave the entry alone.
        SecretChange change{id, secret.value(), {}, secretsLoaded_ && !lockedIds_.contains(id)};
        if (known != secrets_.cend())
            change.previous = *known;
        changes.append(change);
    }
    return changes;
}

// Makes one change per call and calls itself from the reply, so no request goes out before the one
// ahead has succeeded. An empty plan finishes at once.
void AccountListStore::applySecrets(std::shared_ptr<SecretWrite> write) {
    if (write->done == write->planned.size())
        return write->finished({}, write->planned);
    const SecretChange& change = write->planned.at(write->done);
    credentials_.store(change.id, change.secret, &replies_, [this, write](const QString& reason) {
        const SecretChange& change = write->planned.at(write->done);
        if (!reason.isEmpty())
            return write->finished(
                tr("The password for “%1” could not be saved: %2.").arg(change.id, reason),
                write->planned.first(write->done));
        // The cache follows only a confirmed store. The ID is now readable, so an empty password
        // saved for it later is taken as meant.
        secrets_.insert(change.id, change.secret);
        lockedIds_.remove(change.id);
        notReadIds_.remove(change.id);
        ++write->done;
        applySecrets(write);
    });
}

void AccountListStore::undoSecrets(const QList<SecretChange>& changes, std::function<void()> then) {
    // The calls run in the order made: the replies come back in it, the last one last.
    auto remaining = std::make_shared<qsizetype>(0);
    for (auto change = changes.crbegin(); change != changes.crend(); ++change) {
        // The old secret was never seen, so there is nothing to put back and the new one stays.
        if (!change->previousKnown)
            continue;
        ++*remaining;
        auto undone = [this, change = *change, remaining, then](const QString& reason) {
            // The cache changes only once the undo is confirmed; otherwise it keeps the new secret
            // that applySecrets() put there.
            if (reason.isEmpty() && change.previous)
                secrets_.insert(change.id, *change.previous);
            else if (reason.isEmpty())
                secrets_.remove(change.id);
            if (--*remaining == 0)
                then();
        };
        if (change->previous)
            credentials_.store(change->id, *change->previous, &replies_, undone);
        else
            credentials_.remove(change->id, &replies_, undone);
    }
    // With nothing to put back no reply will come, so the caller is continued from here.
    if (*remaining == 0)
        then();
}

void AccountListStore::removeItems(const QSet<QString>& ids) {
    for (const QString& id : ids) {
        // Worked out before the lines below erase the evidence. Until the secrets are loaded
        // nothing rules an item out, so its deletion is attempted.
        const bool mayExist = !secretsLoaded_ || secrets_.contains(id) || lockedIds_.contains(id) ||
                              staleIds_.contains(id);
        // Gone from the list: whatever the deletion answers, no read gives this secret again.
        secrets_.remove(id);
        lockedIds_.remove(id);
        notReadIds_.remove(id);
        if (!mayExist) {
            staleIds_.remove(id);
            continue;
        }
        // A failed deletion is remembered in staleIds_, which the next write() adds to its leaving
        // IDs; if the account is back in the list by then, its secret is spared.
        credentials_.remove(id, &replies_, [this, id](const QString& reason) {
            if (reason.isEmpty())
                staleIds_.remove(id);
            else
                staleIds_.insert(id);
        });
    }
}

// Returns an empty string when a copy exists, or else the reason for the user. The same text met
// again in this run is answered from memory without touching the disk.
QString AccountListStore::keepUnreadableCopy(const QString& text) {
    if (!keptCopyIn_.isEmpty() && text == keptText_)
        return {};
    const QFileInfo settingsFile(settings_.fileName());
    const QDir folder = settingsFile.absoluteDir();
    // Named after the settings file without its last suffix: app.ini gives copies that start with
    // app-unreadable-accounts-.
    const QString prefix =
        settingsFile.completeBaseName() + QStringLiteral("-unreadable-accounts-");
    const QByteArray content = text.toUtf8();
    const QString failure =
        tr("The saved account list could not be read, and a copy of it could not be kept in %1, "
           "so it was left in place.")
            .arg(QDir::toNativeSeparators(folder.absolutePath()));

    // A copy made by an earlier run may hold the same text already.
    for (const QFileInfo& earlier :
         folder.entryInfoList({prefix + QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(earlier.absoluteFilePath());
        // Compared as whole contents, so restarting with the same unreadable text adds no further
        // copy. A file that cannot be opened is passed over.
        if (file.open(QIODevice::ReadOnly) && file.readAll() == content) {
            keptCopyIn_ = earlier.absoluteFilePath();
            keptText_ = text;
            return {};
        }
    }
    // The text may hold passwords (the inline form): only the user may read the copy.
    QFile copy(folder.filePath(
        prefix + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
        QStringLiteral(".txt")));
    if (!folder.exists() && !QDir().mkpath(folder.absolutePath()))
        return failure;
    // The copy counts only once fsync() has succeeded, because write() then goes on to replace the
    // stored text; a copy still in the system's buffers could be lost in a crash along with it.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        copy.write(content) != content.size() || !copy.flush() || ::fsync(copy.handle()) != 0) {
        copy.remove();
        return failure;
    }
    copy.close();
    // Set only for a complete copy: the path goes into the user's notice, and the text lets the
    // next call return early.
    keptCopyIn_ = copy.fileName();
    keptText_ = text;
    return {};
}
