#pragma once

#include "Account.h"
#include "CredentialStore.h"

#include <QString>

// What stopped a change of the stored list; the view that tells the user makes the sentence.
struct WriteFailure {
    enum class Kind {
        // The credential store refused the password of `account`.
        SecretRefused,
        // The password of `account` was to be replaced or moved, but the credential store would
        // not tell the one it holds now, which a failed change could then not put back.
        SecretNotRead,
        // The preferences file at `path` could not be written, or not flushed to disk.
        ListNotWritten,
        ListNotOnDisk,
        // The record of the passwords still to remove, at `path`, could not be written or
        // flushed to disk; nothing was changed.
        RemovalsNotWritten,
        // Stored text that cannot be read could not be copied into the folder at `path`, so it
        // was left in place rather than written over.
        CopyNotKept,
        // The entered account ID (`entry` AccountId) or password holds a character that can't go
        // where it goes (`fault`); nothing was written.
        EntryRefused,
    };
    enum class Entry { AccountId, Password };

    Kind kind = Kind::ListNotWritten;
    QString account;
    CredentialStore::Error keyring;
    QString path;
    Entry entry = Entry::AccountId;
    TextFault fault = TextFault::None;
};
