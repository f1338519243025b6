#include "SlowCredentialStore.h"

#include <QMutexLocker>
#include <QTest>

SlowCredentialStore::SlowCredentialStore(CredentialStore& credentials)
    : credentials_(credentials) {}

SlowCredentialStore::~SlowCredentialStore() {
    release();
}

CredentialStore::Error SlowCredentialStore::store(const QString& account, const Secret& secret,
                                                  Interaction interaction) {
    if (const std::optional<QString> refusal = take(QStringLiteral("store ") + account))
        return {Error::Kind::Refused, *refusal};
    return credentials_.store(account, secret, interaction);
}

CredentialStore::Error SlowCredentialStore::remove(const QString& account,
                                                   Interaction interaction) {
    if (const std::optional<QString> refusal = take(QStringLiteral("remove ") + account))
        return {Error::Kind::Refused, *refusal};
    return credentials_.remove(account, interaction);
}

CredentialStore::Item SlowCredentialStore::read(const QString& account) {
    if (const std::optional<QString> refusal = take(QStringLiteral("read ") + account)) {
        Item item;
        item.error = {Error::Kind::Unreachable, *refusal};
        return item;
    }
    return credentials_.read(account);
}

CredentialStore::Items SlowCredentialStore::readAll() {
    if (const std::optional<QString> refusal = take(QStringLiteral("readAll")))
        return {{Error::Kind::Unreachable, *refusal}, {}, {}, false};
    return credentials_.readAll();
}

std::optional<QString> SlowCredentialStore::take(const QString& name) {
    QMutexLocker lock(&mutex_);
    calls_.append(name);
    if (holding_) {
        // Calls pass in the order they came.
        const quint64 call = ++nextCall_;
        waiting_.emplace_back(call, name);
        while (passedUpTo_ < call)
            passed_.wait(&mutex_);
    }
    if (const auto refusal = refusals_.constFind(name); refusal != refusals_.cend()) {
        const QString message = *refusal;
        refusals_.erase(refusal);
        return message;
    }
    return std::nullopt;
}

void SlowCredentialStore::hold() {
    const QMutexLocker lock(&mutex_);
    holding_ = true;
}

bool SlowCredentialStore::passOne() {
    const QMutexLocker lock(&mutex_);
    if (waiting_.empty())
        return false;
    passedUpTo_ = waiting_.front().first;
    waiting_.pop_front();
    passed_.wakeAll();
    return true;
}

bool SlowCredentialStore::passReads() {
    for (;;) {
        if (!QTest::qWaitFor([this] { return !waiting().isEmpty(); }, 5000))
            return false;
        if (!waiting().constFirst().startsWith(QLatin1String("read ")))
            return true;
        passOne();
    }
}

void SlowCredentialStore::release() {
    const QMutexLocker lock(&mutex_);
    holding_ = false;
    passedUpTo_ = nextCall_;
    waiting_.clear();
    passed_.wakeAll();
}

QStringList SlowCredentialStore::waiting() const {
    const QMutexLocker lock(&mutex_);
    QStringList names;
    for (const auto& [call, name] : waiting_)
        names.append(name);
    return names;
}

QStringList SlowCredentialStore::calls() const {
    const QMutexLocker lock(&mutex_);
    return calls_;
}

void SlowCredentialStore::refuse(const QString& call, const QString& message) {
    const QMutexLocker lock(&mutex_);
    refusals_.insert(call, message);
}

void SlowCredentialStore::onUnlockedOrReplaced(std::function<void()> changed) {
    credentials_.onUnlockedOrReplaced(std::move(changed));
}
