#pragma once

#include "CredentialStore.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QWaitCondition>

#include <deque>
#include <optional>

// A credential store as slow as the test wants: it passes each call on to another store (the
// real one), but while held, each call waits, on the thread that made it, until the test lets
// it through, one by one or all. It can also refuse a call, as a keyring that is locked, full or
// gone would. Destroying it lets every waiting call through.
class SlowCredentialStore : public CredentialStore {
public:
    explicit SlowCredentialStore(CredentialStore& credentials);
    ~SlowCredentialStore() override;

    Error store(const QString& account, const Secret& secret, Interaction interaction) override;
    Error remove(const QString& account, Interaction interaction) override;
    Item read(const QString& account) override;
    Items readAll() override;
    // Passed on at once: announcements are not calls.
    void onUnlockedOrReplaced(std::function<void()> changed) override;

    // From now on, calls wait.
    void hold();
    // Lets the first waiting call through; false when none waits.
    bool passOne();
    // Lets reads of one item through as they come, until a call of another kind waits; false
    // when none came within a few seconds. A change reads what it replaces first.
    bool passReads();
    // Lets every waiting call through, and stops holding.
    void release();
    // The calls waiting, as calls() names them.
    QStringList waiting() const;
    // Every call so far, in order: "store ID", "remove ID", "read ID", "readAll".
    QStringList calls() const;
    // The next call named so fails with the message, without reaching the store behind.
    void refuse(const QString& call, const QString& message);

private:
    // Waits while held; the refusal the call meets, if any.
    std::optional<QString> take(const QString& name);

    CredentialStore& credentials_;
    mutable QMutex mutex_;
    QWaitCondition passed_;
    bool holding_ = false;
    std::deque<std::pair<quint64, QString>> waiting_;
    quint64 nextCall_ = 0;
    quint64 passedUpTo_ = 0;
    QStringList calls_;
    QHash<QString, QString> refusals_;
};
