#include "Await.h"

#include <QObject>
#include <QTest>

#include <optional>

namespace {

constexpr int limit = 30000;

template <typename Answer, typename Call> Answer awaitAnswer(Call call, Answer timedOut) {
    QObject receiver;
    std::optional<Answer> answer;
    call(&receiver, [&answer](Answer given) { answer = std::move(given); });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, limit)) {
        qWarning("no answer within %d ms", limit);
        return timedOut;
    }
    return *answer;
}

const QString noAnswer = QStringLiteral("no answer");
const AccountList::Result resultTimedOut{AccountList::Result::Status::WriteFailed, noAnswer};

} // namespace

QString Await::write(AccountListStore& store, const QList<Account>& accounts) {
    return awaitAnswer<QString>(
        [&](QObject* receiver, auto reply) { store.writeAccounts(accounts, receiver, reply); },
        noAnswer);
}

QString Await::readPasswords(AccountListStore& store) {
    return awaitAnswer<QString>(
        [&](QObject* receiver, auto reply) { store.readPasswords(receiver, reply); }, noAnswer);
}

QList<Account> Await::read(AccountListStore& store) {
    (void)readPasswords(store);
    return store.readAccounts();
}

CredentialStore::Lookup Await::find(CredentialStore& credentials, const QString& account) {
    return awaitAnswer<CredentialStore::Lookup>(
        [&](QObject* receiver, auto reply) { credentials.find(account, receiver, reply); },
        {CredentialStore::Lookup::Status::Unavailable, {}, noAnswer});
}

QString Await::store(CredentialStore& credentials, const QString& account, const QString& secret) {
    return awaitAnswer<QString>(
        [&](QObject* receiver, auto reply) { credentials.store(account, secret, receiver, reply); },
        noAnswer);
}

QString Await::remove(CredentialStore& credentials, const QString& account) {
    return awaitAnswer<QString>(
        [&](QObject* receiver, auto reply) { credentials.remove(account, receiver, reply); },
        noAnswer);
}

CredentialStore::Items Await::readAll(CredentialStore& credentials) {
    return awaitAnswer<CredentialStore::Items>(
        [&](QObject* receiver, auto reply) { credentials.readAll(receiver, reply); },
        {noAnswer, {}, {}});
}

bool Await::settled(AccountList& accounts) {
    return QTest::qWaitFor([&] { return accounts.passwordsKnown() && !accounts.isChanging(); },
                           limit);
}

AccountList::Result Await::addAccount(AccountList& accounts, const Account& entered) {
    return awaitAnswer<AccountList::Result>(
        [&](QObject* receiver, auto reply) { accounts.addAccount(entered, receiver, reply); },
        resultTimedOut);
}

AccountList::Result Await::saveAccount(AccountList& accounts, const Account& selected,
                                       qsizetype remembered, const Account& entered) {
    return awaitAnswer<AccountList::Result>(
        [&](QObject* receiver, auto reply) {
            accounts.saveAccount(selected, remembered, entered, receiver, reply);
        },
        resultTimedOut);
}

AccountList::Result Await::deleteAccount(AccountList& accounts, const Account& account,
                                         qsizetype position) {
    return awaitAnswer<AccountList::Result>(
        [&](QObject* receiver, auto reply) {
            accounts.deleteAccount(account, position, receiver, reply);
        },
        resultTimedOut);
}

AccountList::Result Await::moveAccount(AccountList& accounts, qsizetype source,
                                       qsizetype destination) {
    return awaitAnswer<AccountList::Result>(
        [&](QObject* receiver, auto reply) {
            accounts.moveAccount(source, destination, receiver, reply);
        },
        resultTimedOut);
}
