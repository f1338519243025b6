#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QObject;

// The platform's secure store of the passwords: one item per account ID under one service label.
// The store may take long (a keyring rewriting its file, an unlock prompt the user leaves open),
// so every call returns at once: the store does its work elsewhere, in the order the calls were
// made, and hands the answer to the reply on the thread that made the call, once that thread's
// event loop runs. No reply comes once its receiver is gone.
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

    template <typename Answer> using Reply = std::function<void(Answer)>;

    // The system's own store: Keychain on macOS, the Secret Service elsewhere.
    static std::unique_ptr<CredentialStore> createForPlatform(const QString& serviceLabel);

    virtual ~CredentialStore() = default;

    virtual void find(const QString& account, QObject* receiver, Reply<Lookup> reply) = 0;
    // Each answers an empty text on success, else a readable reason.
    virtual void store(const QString& account, const QString& secret, QObject* receiver,
                       Reply<QString> reply) = 0;
    virtual void remove(const QString& account, QObject* receiver, Reply<QString> reply) = 0;
    // Every item of the service label, in one call.
    virtual void readAll(QObject* receiver, Reply<Items> reply) = 0;
};
