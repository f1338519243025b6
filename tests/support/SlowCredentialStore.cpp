#include "SlowCredentialStore.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace {

// A refusal answers as the store would: later, and not to a receiver that is gone.
template <typename Answer>
std::function<void(QString)> refusal(QObject* receiver, CredentialStore::Reply<Answer> reply,
                                     std::function<Answer(QString)> answer) {
    return [receiver = QPointer<QObject>(receiver), reply, answer](const QString& reason) {
        if (receiver)
            QMetaObject::invokeMethod(
                receiver, [reply, answer, reason] { reply(answer(reason)); }, Qt::QueuedConnection);
    };
}

} // namespace

SlowCredentialStore::SlowCredentialStore(CredentialStore& credentials)
    : credentials_(credentials) {}

void SlowCredentialStore::find(const QString& account, QObject* receiver, Reply<Lookup> reply) {
    take({QStringLiteral("find ") + account,
          [=, this] { credentials_.find(account, receiver, reply); },
          refusal<Lookup>(receiver, reply, [](const QString& reason) {
              return Lookup{Lookup::Status::Unavailable, {}, reason};
          })});
}

void SlowCredentialStore::store(const QString& account, const QString& secret, QObject* receiver,
                                Reply<QString> reply) {
    take({QStringLiteral("store ") + account,
          [=, this] { credentials_.store(account, secret, receiver, reply); },
          refusal<QString>(receiver, reply, [](const QString& reason) { return reason; })});
}

void SlowCredentialStore::remove(const QString& account, QObject* receiver, Reply<QString> reply) {
    take({QStringLiteral("remove ") + account,
          [=, this] { credentials_.remove(account, receiver, reply); },
          refusal<QString>(receiver, reply, [](const QString& reason) { return reason; })});
}

void SlowCredentialStore::readAll(QObject* receiver, Reply<Items> reply) {
    take({QStringLiteral("readAll"), [=, this] { credentials_.readAll(receiver, reply); },
          refusal<Items>(receiver, reply, [](const QString& reason) {
              return Items{reason, {}, {}};
          })});
}

void SlowCredentialStore::hold() {
    holding_ = true;
}

bool SlowCredentialStore::passOne() {
    if (waiting_.empty())
        return false;
    const Call call = std::move(waiting_.front());
    waiting_.pop_front();
    if (const auto refusal = refusals_.constFind(call.name); refusal != refusals_.cend()) {
        const QString reason = *refusal;
        refusals_.erase(refusal);
        call.refuse(reason);
    } else {
        call.pass();
    }
    return true;
}

void SlowCredentialStore::release() {
    holding_ = false;
    while (passOne()) {
    }
}

QStringList SlowCredentialStore::waiting() const {
    QStringList names;
    for (const Call& call : waiting_)
        names.append(call.name);
    return names;
}

void SlowCredentialStore::refuse(const QString& call, const QString& reason) {
    refusals_.insert(call, reason);
}

void SlowCredentialStore::take(Call call) {
    calls_.append(call.name);
    waiting_.push_back(std::move(call));
    if (!holding_)
        passOne();
}
