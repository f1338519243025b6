#include "Await.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <limits>
#include <optional>

namespace {

constexpr int limit = 30000;

template <typename Call> AccountList::Result awaitResult(Call call) {
    QObject receiver;
    std::optional<AccountList::Result> answer;
    call(&receiver, [&answer](const AccountList::Result& given) { answer = given; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, limit)) {
        qWarning("no answer within %d ms", limit);
        return {AccountList::Result::Status::Failed, {}, {}};
    }
    return *answer;
}

} // namespace

bool Await::listRead(AccountList& accounts) {
    return QTest::qWaitFor([&] { return accounts.listRead(); }, limit);
}

bool Await::settled(AccountList& accounts) {
    const auto settled = [&] {
        return accounts.passwordsRead() && !accounts.hasUnsavedChanges() && !accounts.isWorking();
    };
    // The worker's last answers are on their way to this thread once it is idle: they are
    // taken too, and may ask for more.
    do {
        if (!QTest::qWaitFor(settled, limit))
            return false;
        QCoreApplication::sendPostedEvents();
    } while (!settled());
    return true;
}

AccountList::Result Await::addAccount(AccountList& accounts, const Account& entered) {
    return awaitResult([&](QObject* receiver, auto reply) {
        (void)accounts.addAccount(entered, receiver, reply);
    });
}

AccountList::Result Await::saveAccount(AccountList& accounts, qsizetype position,
                                       const Account& entered) {
    return awaitResult([&](QObject* receiver, auto reply) {
        (void)accounts.saveAccount(accounts.at(position).key, position, entered, receiver, reply);
    });
}

AccountList::Result Await::deleteAccount(AccountList& accounts, qsizetype position) {
    return awaitResult([&](QObject* receiver, auto reply) {
        accounts.deleteAccount(accounts.at(position).key, receiver, reply);
    });
}

AccountList::Result Await::restore(AccountList& accounts, const AccountList::Removed& removed) {
    return awaitResult(
        [&](QObject* receiver, auto reply) { accounts.restore(removed, receiver, reply); });
}

AccountList::Result Await::moveAccount(AccountList& accounts, qsizetype source,
                                       qsizetype destination) {
    // No row has the key 0, the end of the list; none has the largest key either, a row that
    // is gone.
    const quint64 before = destination < accounts.size()    ? accounts.at(destination).key
                           : destination == accounts.size() ? 0
                                                            : std::numeric_limits<quint64>::max();
    return awaitResult([&](QObject* receiver, auto reply) {
        accounts.moveAccount(accounts.at(source).key, before, receiver, reply);
    });
}
