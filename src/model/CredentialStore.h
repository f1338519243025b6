#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

// The platform's secure store of the passwords: one item per account ID under one service label.
class CredentialStore {
public:
    struct Lookup {
        // Locked: the item exists, but its secret cannot be read until the store is unlocked.
        enum class Status { Found, Absent, Locked, Unavailable };
        Status status = Status::Absent;
        QString secret;
        QString error;
    };

    struct Items {
        // Empty when the store answered.
        QString error;
        // By the account attribute exactly as stored.
        QHash<QString, QString> secrets;
        // Items that exist but whose secret could not be read (a locked collection).
        QSet<QString> locked;
    };

    // The system's own store: Keychain on macOS, the Secret Service elsewhere.
    static std::unique_ptr<CredentialStore> createForPlatform(const QString& serviceLabel);

    virtual ~CredentialStore() = default;

    virtual Lookup find(const QString& account) = 0;
    // Each returns an empty text on success, else a readable reason.
    virtual QString store(const QString& account, const QString& secret) = 0;
    virtual QString remove(const QString& account) = 0;
    // Every item of the service label, in one call.
    virtual Items readAll() = 0;
};
