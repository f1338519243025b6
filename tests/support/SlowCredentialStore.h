#pragma once

#include "CredentialStore.h"

#include <QStringList>

#include <deque>
#include <functional>

// A credential store as slow as the test wants: it passes each call on to another store (the
// real one), but while held, calls wait in line until the test lets them through, one by one or
// all. It can also refuse a call of one kind, as a keyring that is locked, full or gone would.
class SlowCredentialStore : public CredentialStore {
public:
    explicit SlowCredentialStore(CredentialStore& credentials);

    void find(const QString& account, QObject* receiver, Reply<Lookup> reply) override;
    void store(const QString& account, const QString& secret, QObject* receiver,
               Reply<QString> reply) override;
    void remove(const QString& account, QObject* receiver, Reply<QString> reply) override;
    void readAll(QObject* receiver, Reply<Items> reply) override;

    // From now on, calls wait.
    void hold();
    // Lets the first waiting call through; false when none waits.
    bool passOne();
    // Lets every waiting call through, and stops holding.
    void release();
    // The calls waiting, as calls() names them.
    QStringList waiting() const;
    // Every call so far, in order: "find ID", "store ID", "remove ID", "readAll".
    QStringList calls() const { return calls_; }
    // The next call named so ("store ID", "readAll"…) fails with the reason, without reaching
    // the store behind.
    void refuse(const QString& call, const QString& reason);

private:
    struct Call {
        QString name;
        std::function<void()> pass;
        std::function<void(QString)> refuse;
    };
    void take(Call call);

    CredentialStore& credentials_;
    bool holding_ = false;
    std::deque<Call> waiting_;
    QStringList calls_;
    QHash<QString, QString> refusals_;
};
