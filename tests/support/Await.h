#pragma once

#include "AccountList.h"

// The answer of a change of the list, with the event loop running until it comes (at most 30 s,
// then an answer that fails the test), so that a test reads as a sequence of steps.
namespace Await {

// Until the stored list is read: its rows are there, their passwords may not be.
bool listRead(AccountList& accounts);
// Until the list's passwords are read, no change is left to write, and the list's work in the
// credential store is done.
bool settled(AccountList& accounts);
AccountList::Result addAccount(AccountList& accounts, const Account& entered);
// As the edit form of the row at position saves.
AccountList::Result saveAccount(AccountList& accounts, qsizetype position, const Account& entered);
AccountList::Result deleteAccount(AccountList& accounts, qsizetype position);
AccountList::Result restore(AccountList& accounts, const AccountList::Removed& removed);
// The row at source to stand before the row now at destination (the number of rows: the end;
// beyond it: before a row that is gone).
AccountList::Result moveAccount(AccountList& accounts, qsizetype source, qsizetype destination);

} // namespace Await
