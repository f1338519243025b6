#include "Await.h"

#include <QObject>
#include <QTest>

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
    return QTest::qWaitFor(
        [&] {
            return accounts.passwordsRead() && !accounts.hasUnsavedChanges() &&
                   !accounts.isWorking();
        },
        limit);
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

AccountList::Result Await::moveAccount(AccountList& accounts, qsizetype source,
                                       qsizetype destination) {
    return awaitResult([&](QObject* receiver, auto reply) {
        accounts.moveAccount(source, destination, receiver, reply);
    });
}
