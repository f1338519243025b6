#pragma once

#include "Account.h"
#include "WriteFailure.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QSettings;

// The account list as the preferences keep it: the records' text under "accounts" (their
// passwords live in the credential store), and beside the preferences a copy of stored text that
// cannot be read, made before anything writes over it. Used by one thread at a time.
class AccountListStore {
public:
    struct Contents {
        QList<Account> accounts;
        // Per record: its password came with the text (an older stored form).
        QList<bool> passwordInline;
        // The stored text could not be read, and the list is empty.
        bool unreadable = false;
        // Where a copy of the unreadable text is kept; empty when none could be made.
        QString keptCopy;
    };

    explicit AccountListStore(QSettings& settings);

    // Never fails: text that cannot be read reads as the empty list and prints why, one line on
    // standard output.
    Contents read();
    // Replaces the list, on disk when it returns; on a failure the list is unchanged.
    std::optional<WriteFailure> write(const QList<Account>& accounts);
    // Where the record of the passwords still to remove is kept, beside the preferences.
    QString removalRecordPath() const;
    // The IDs of passwords still to remove as versions before that record kept them, in the
    // preferences, and their removal from there once they are in the record.
    QSet<QString> olderRemovals() const;
    std::optional<WriteFailure> dropOlderRemovals();
    // The main window's frame, kept beside the list in the same preferences: saved through this
    // store, so that one settings object on one thread writes them.
    QByteArray windowFrame() const;
    std::optional<WriteFailure> writeWindowFrame(const QByteArray& frame);
    // The preferences file, or the platform's name for the preferences.
    QString fileName() const;

private:
    struct StoredValue {
        // The value's text; none when nothing is stored.
        std::optional<QString> text;
        // Why the value is no text at all; its text is then as the file has it.
        QString otherType;
    };
    StoredValue storedValue() const;
    // The value of "accounts" exactly as the preferences file has it; none when it is not there
    // (nothing on disk, or no text file on this platform).
    std::optional<QString> textInFile() const;
    std::optional<WriteFailure> save();
    // The copy's path, or empty when it could not be made.
    QString keepUnreadableCopy(const QString& text);

    QSettings& settings_;
    // The unreadable text the last read found, until a write replaces it.
    std::optional<QString> unreadableText_;
    QString keptCopy_;
};
