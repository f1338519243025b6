#pragma once

#include "Secret.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

// The platform's secure store of the passwords: one item per account ID under one service label.
// Every call waits for the store, which may take long (a keyring rewriting its file, an unlock
// prompt the user leaves open, a keyring that stopped answering): never call it on the GUI
// thread.
class CredentialStore {
public:
    // Why a call failed: the kind for the user, the store's own words for standard error.
    struct Error {
        // NoAnswer: the store took the call and gave up no answer in time (it may be stopped,
        // or waiting on something the user does not see).
        enum class Kind { None, Unreachable, Locked, Refused, NoAnswer };
        Kind kind = Kind::None;
        QString message;

        bool failed() const { return kind != Kind::None; }
    };

    struct Items {
        Error error;
        // By the account attribute exactly as stored.
        QHash<QString, Secret> secrets;
        // Items that exist but whose secret could not be read (a locked collection).
        QSet<QString> locked;
        // Locked items whose account the store would not tell: any account not found may be
        // one of them.
        bool lockedUnnamed = false;
    };

    // The item of one account, as the store holds it at the moment of the call.
    struct Item {
        enum class State { Absent, Found, Locked };
        // When it failed, the state says nothing.
        Error error;
        State state = State::Absent;
        Secret secret;
    };

    // The system's own store: Keychain on macOS, the Secret Service elsewhere.
    static std::unique_ptr<CredentialStore> createForPlatform(const QString& serviceLabel);

    virtual ~CredentialStore() = default;

    // Whether a call may ask the user, to unlock the store or to let this application in. What
    // the application does before the user acted never asks: a store that would ask answers
    // Locked instead.
    enum class Interaction { Allowed, Forbidden };

    virtual Error store(const QString& account, const Secret& secret, Interaction interaction) = 0;
    // Removing an item that is not there succeeds.
    virtual Error remove(const QString& account, Interaction interaction) = 0;
    // One account's item. Never asks the user.
    virtual Item read(const QString& account) = 0;
    // Every item of the service label, in one call. Never asks the user.
    virtual Items readAll() = 0;
    // From now on, calls changed through the event loop of the thread that asks (the main
    // thread) whenever secrets that were kept back may be readable: the store was unlocked, or
    // another one took its place. Lasts as long as the store. A store that announces neither (the
    // Keychain offers no supported notice of them) never calls it.
    virtual void onUnlockedOrReplaced(std::function<void()> /*changed*/) {}
};
