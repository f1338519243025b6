#pragma once

#include "Account.h"
#include "PreferenceKey.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class CredentialStore;
class QSettings;

// The one home of the account list: the records in the preferences under "accounts", their
// passwords in the credential store, one item per account ID (in its canonical spelling).
class AccountListStore {
    Q_DECLARE_TR_FUNCTIONS(AccountListStore)

public:
    using Registration = PreferenceKey::Registration;

    AccountListStore(QSettings& settings, CredentialStore& credentials);

    // Never fails: unreadable stored text reads as the empty list (and prints why). Records
    // whose secret the credential store would not give read with an empty password.
    QList<Account> readAccounts();
    // Replaces the whole list. Returns an empty text on success, else a readable reason; on
    // failure the stored list and passwords are left as they were.
    [[nodiscard]] QString writeAccounts(const QList<Account>& accounts);
    // The handler runs on the main thread before each change; it should only schedule a redraw.
    [[nodiscard]] Registration observeAccounts(std::function<void()> handler);
    // A read as readAccounts() makes it, with sentences for the user: for stored text that
    // cannot be read, that it could not be and where a copy of it is kept; for passwords stored
    // in the text that could not be written out of it, that the list could not be saved and
    // where the file is.
    struct Contents {
        QList<Account> accounts;
        QString unreadableNotice;
        QString unsavedConversionNotice;
    };
    Contents readContents();

private:
    // One item set by a write, and what it held before, to put back if the write fails.
    struct SecretChange {
        QString id;
        std::optional<QString> previous;
        bool previousKnown = false;
    };

    bool loadSecrets();
    QString applySecrets(const QHash<QString, QString>& wanted, QList<SecretChange>& changes);
    void undoSecrets(const QList<SecretChange>& changes);
    QString keepUnreadableCopy(const QString& text);

    PreferenceKey accounts_;
    QSettings& settings_;
    CredentialStore& credentials_;

    // What the credential store holds for this service, by canonical account ID, once read.
    bool secretsLoaded_ = false;
    QHash<QString, QString> secrets_;
    // Items that exist but could not be read (a locked keyring); read again at the next read.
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
    // The stored text with passwords inline whose conversion could not be written.
    std::optional<QString> unsavedConversion_;
    // The last read found such a text.
    bool unsavedConversionSeen_ = false;
};
