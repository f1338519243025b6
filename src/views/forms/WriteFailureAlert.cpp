/*
 * Turns a WriteFailure into translated sentences and shows them in an alert that blocks until
 * closed. show() puts reason() after the caller's text; reason() picks a sentence by the kind of
 * failure, ending it with keyringReason() where the keyring was at fault, or leaving a refused
 * entry to entryReason().
 */
#include "WriteFailureAlert.h"

#include "Alert.h"
#include "WriteFailure.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Gives the free functions here a tr() that looks strings up under the WriteFailureAlert context;
// under another name, existing translations would no longer be found.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(WriteFailureAlert)
};

// What happened, in the user's words: the store's own message is the library's wording.
QString keyringReason(const CredentialStore::Error& error) {
    // Each text is a clause without capital or full stop, because reason() sets it after a colon
    // and adds the full stop.
    switch (error.kind) {
    case CredentialStore::Error::Kind::Unreachable:
        return Texts::tr("the system keyring cannot be reached");
    case CredentialStore::Error::Kind::Locked:
        return Texts::tr("the system keyring is locked");
    case CredentialStore::Error::Kind::NoAnswer:
        return Texts::tr("the system keyring did not answer in time");
    case CredentialStore::Error::Kind::Refused:
    case CredentialStore::Error::Kind::None:
        break;
    }
    return Texts::tr("the system keyring refused it");
}

} // namespace

QString WriteFailureAlert::entryReason(const WriteFailure& failure) {
    // Any entry other than AccountId is worded as the password.
    const bool id = failure.entry == WriteFailure::Entry::AccountId;
    switch (failure.fault) {
    case TextFault::Nul:
        return id ? Texts::tr("The account ID holds a NUL character, which the system keyring "
                              "can't store.")
                  : Texts::tr("The password holds a NUL character, which the system keyring "
                              "can't store.");
    case TextFault::ControlCharacter:
        return id ? Texts::tr("The account ID holds a control character, such as a line break or "
                              "a tab, which signing in can't type.")
                  : Texts::tr("The password holds a control character, such as a line break or "
                              "a tab, which signing in can't type.");
    case TextFault::NotUnicode:
        return id ? Texts::tr("The account ID holds a character that is not valid Unicode text.")
                  : Texts::tr("The password holds a character that is not valid Unicode text.");
    case TextFault::None:
        break;
    }
    // With no fault the text is empty, and reason() then returns it empty for EntryRefused too.
    return {};
}

QString WriteFailureAlert::reason(const WriteFailure& failure) {
    const QString path = QDir::toNativeSeparators(failure.path);
    switch (failure.kind) {
    case WriteFailure::Kind::SecretRefused:
        // Both values go into one arg() call, which fills the markers in a single pass: an account
        // named "a%2" keeps its "%2", where chained calls would put the keyring's reason there.
        return Texts::tr("The password for “%1” could not be saved: %2.")
            .arg(failure.account, keyringReason(failure.keyring));
    case WriteFailure::Kind::SecretNotRead:
        return Texts::tr("The password for “%1” was not changed, because the one saved now could "
                         "not be read first: %2.")
            .arg(failure.account, keyringReason(failure.keyring));
    // Worded after the switch, so that a value matching no case gets a sentence as well.
    case WriteFailure::Kind::ListNotWritten:
        break;
    case WriteFailure::Kind::ListNotOnDisk:
        return Texts::tr("The preferences file %1 could not be saved to disk.").arg(path);
    case WriteFailure::Kind::RemovalsNotWritten:
        return Texts::tr("The record of the passwords still to remove, %1, could not be saved.")
            .arg(path);
    case WriteFailure::Kind::EntryRefused:
        return entryReason(failure);
    case WriteFailure::Kind::CopyNotKept:
        return Texts::tr(
                   "The saved account list could not be read, and a copy of it could not be kept "
                   "in %1, so it was left in place.")
            .arg(path);
    }
    return Texts::tr("The preferences file %1 could not be written.").arg(path);
}

void WriteFailureAlert::show(QWidget* parent, const QString& text, const WriteFailure& failure) {
    // For whoever looks into it: the store's message names no secret.
    if (failure.kind == WriteFailure::Kind::SecretRefused && !failure.keyring.message.isEmpty())
        std::fprintf(stderr, "Vessoran: the system keyring: %s\n",
                     qUtf8Printable(failure.keyring.message));
    // Alert shows the message as plain text, so the newlines leave a blank line before the reason
    // and markup in an account name appears as typed.
    Alert::show(parent, Texts::tr("Could Not Save"),
                text + QStringLiteral("\n\n") + reason(failure));
}
