#include "MemoryCredentialStore.h"

#include <QMetaObject>
#include <QObject>

namespace {

const QString lockedReason = QStringLiteral("the store is locked");

// The change is made at once; the answer comes as a real store's does, later.
template <typename Answer>
void answerLater(QObject* receiver, CredentialStore::Reply<Answer> reply, Answer answer) {
    QMetaObject::invokeMethod(
        receiver, [reply = std::move(reply), answer = std::move(answer)] { reply(answer); },
        Qt::QueuedConnection);
}

} // namespace

void MemoryCredentialStore::find(const QString& account, QObject* receiver, Reply<Lookup> reply) {
    answerLater(receiver, std::move(reply), findNow(account));
}

void MemoryCredentialStore::store(const QString& account, const QString& secret, QObject* receiver,
                                  Reply<QString> reply) {
    answerLater(receiver, std::move(reply), storeNow(account, secret));
}

void MemoryCredentialStore::remove(const QString& account, QObject* receiver,
                                   Reply<QString> reply) {
    answerLater(receiver, std::move(reply), removeNow(account));
}

void MemoryCredentialStore::readAll(QObject* receiver, Reply<Items> reply) {
    answerLater(receiver, std::move(reply), readAllNow());
}

CredentialStore::Lookup MemoryCredentialStore::findNow(const QString& account) {
    ++calls;
    if (!refusal.isEmpty())
        return {Lookup::Status::Unavailable, {}, refusal};
    if (locked.contains(account))
        return {Lookup::Status::Locked, {}, lockedReason};
    if (!items.contains(account))
        return {Lookup::Status::Absent, {}, {}};
    return {Lookup::Status::Found, items.value(account), {}};
}

QString MemoryCredentialStore::storeNow(const QString& account, const QString& secret) {
    ++calls;
    if (!refusal.isEmpty())
        return refusal;
    if (locked.contains(account))
        return lockedReason;
    items.insert(account, secret);
    return {};
}

QString MemoryCredentialStore::removeNow(const QString& account) {
    ++calls;
    if (!refusal.isEmpty())
        return refusal;
    if (locked.contains(account))
        return lockedReason;
    items.remove(account);
    return {};
}

CredentialStore::Items MemoryCredentialStore::readAllNow() {
    ++calls;
    if (!refusal.isEmpty())
        return {refusal, {}, {}};
    Items all{{}, items, locked};
    for (const QString& account : locked)
        all.secrets.remove(account);
    return all;
}
