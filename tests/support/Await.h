#pragma once

#include "AccountList.h"
#include "AccountListStore.h"
#include "CredentialStore.h"

// The answer of an asynchronous call, with the event loop running until it comes (at most 30 s,
// then an answer that fails the test), so that a test reads as a sequence of steps.
namespace Await {

QString write(AccountListStore& store, const QList<Account>& accounts);
// The notice that readPasswords() answers.
QString readPasswords(AccountListStore& store);
// The stored list with its passwords, as a new process reads it.
QList<Account> read(AccountListStore& store);

CredentialStore::Lookup find(CredentialStore& credentials, const QString& account);
QString store(CredentialStore& credentials, const QString& account, const QString& secret);
QString remove(CredentialStore& credentials, const QString& account);
CredentialStore::Items readAll(CredentialStore& credentials);

// Until the list's passwords are known and no change is left to write.
bool settled(AccountList& accounts);
AccountList::Result addAccount(AccountList& accounts, const Account& entered);
AccountList::Result saveAccount(AccountList& accounts, const Account& selected,
                                qsizetype remembered, const Account& entered);
AccountList::Result deleteAccount(AccountList& accounts, const Account& account,
                                  qsizetype position);
AccountList::Result moveAccount(AccountList& accounts, qsizetype source, qsizetype destination);

} // namespace Await
