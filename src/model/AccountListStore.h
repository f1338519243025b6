#pragma once

#include "Account.h"
#include "PreferenceKey.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class CredentialStore;
class QSettings;

// The one home of the account list: the records in the preferences under "accounts", their
// passwords in the credential store, one item per account ID (in its canonical spelling).
// The preferences answer at once; the credential store may take long, so what waits for it
// answers later, on the main thread, to a reply whose receiver is still there. Such calls take
// their turn: each starts once the one before has answered.
class AccountListStore {
    Q_DECLARE_TR_FUNCTIONS(AccountListStore)

public:
    using Registration = PreferenceKey::Registration;
    template <typename Answer> using Reply = std::function<void(Answer)>;

    AccountListStore(QSettings& settings, CredentialStore& credentials);

    // Never fails and never waits: unreadable stored text reads as the empty list (and prints
    // why). Passwords are those read from the credential store so far: until readPasswords()
    // has answered, and for records whose secret the store would not give, the empty text,
    // which a later write never stores in place of the secret.
    QList<Account> readAccounts();
    // A read as readAccounts() makes it, with, for stored text that cannot be read, the sentence
    // telling the user that it could not be and where a copy of it is kept.
    struct Contents {
        QList<Account> accounts;
        QString unreadableNotice;
    };
    Contents readContents();
    // Reads the passwords from the credential store, and moves passwords still stored in the
    // list's text into it. Answers, once done, with the sentence telling the user that the text
    // could not be written without them (they stay there, and the reads give them), else empty.
    void readPasswords(QObject* receiver, Reply<QString> reply);
    // Replaces the whole list: the secrets first, then the text, then the items of account IDs
    // no longer in it. Answers an empty text once the new list is in effect, else a readable
    // reason, and then the stored list and passwords are as they were.
    void writeAccounts(const QList<Account>& accounts, QObject* receiver, Reply<QString> reply);
    // Some passwords could not be read (a locked or unreachable keyring), so that the reads give
    // the empty text in their place.
    bool passwordsUnread() const { return !secretsLoaded_ || !lockedIds_.isEmpty(); }
    // The handler runs on the main thread before each change; it should only schedule a redraw.
    [[nodiscard]] Registration observeAccounts(std::function<void()> handler);

private:
    // One item a write sets, and what it held before, to put back if the write fails.
    struct SecretChange {
        QString id;
        QString secret;
        std::optional<QString> previous;
        bool previousKnown = false;
    };
    struct SecretWrite;

    // Runs the job once the jobs before it are done; the job calls its argument when it is.
    void inTurn(std::function<void(std::function<void()>)> job);
    void runNextJob();
    void readPasswordsNow(std::function<void(QString)> answer);
    void loadSecrets(std::function<void()> then);
    QList<Account> join(const QList<Account>& decoded, const QList<bool>& passwordInline);
    void write(const QList<Account>& accounts, std::function<void(QString)> finished);
    QList<SecretChange> plannedChanges(const QHash<QString, QString>& wanted) const;
    void applySecrets(std::shared_ptr<SecretWrite> write);
    void undoSecrets(const QList<SecretChange>& changes, std::function<void()> then);
    void removeItems(const QSet<QString>& ids);
    QString keepUnreadableCopy(const QString& text);

    PreferenceKey accounts_;
    QSettings& settings_;
    CredentialStore& credentials_;
    // Receives the credential store's answers: none arrives once the store is gone.
    QObject replies_;
    bool jobRunning_ = false;
    std::deque<std::function<void()>> jobs_;

    // What the credential store holds for this service, by canonical account ID, once read.
    bool secretsLoaded_ = false;
    QHash<QString, QString> secrets_;
    // Items that exist but could not be read (a locked keyring); read again at the next write.
    QSet<QString> lockedIds_;
    // IDs the last read gave an empty password because their secret was not read: a write
    // that brings back that empty password must not replace the stored secret.
    QSet<QString> notReadIds_;
    // Items whose deletion failed; tried again at the next write.
    QSet<QString> staleIds_;
    // The text of the last write and its canonical IDs: the next write finds that text still
    // stored and need not decode it again.
    QString writtenText_;
    QSet<QString> writtenIds_;

    QString keptCopyIn_;
    QString keptText_;
    // The last read found stored text that cannot be read.
    bool unreadableSeen_ = false;
    // The stored text with passwords inline whose conversion could not be written: not tried
    // again until the stored text changes.
    std::optional<QString> unsavedConversion_;
};
