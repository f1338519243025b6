/*
 * Keeps one menu entry per account by rebuilding the whole menu whenever the model or the runner's
 * sign-in state changes. An entry carries only its row's key, so a click looks the account up
 * again and hands its credentials to the runner, along with the window.
 */
#include "SignInMenu.h"

#include "AccountList.h"
#include "Vessoran.h"

SignInMenu::SignInMenu(AccountList& accounts, Vessoran& runner, QWidget* window)
    : accounts_(accounts)
    , runner_(runner)
    , window_(window) {
    // A short list: made again whole on every change.
    connect(&accounts_, &QAbstractItemModel::rowsInserted, this, &SignInMenu::showAccounts);
    connect(&accounts_, &QAbstractItemModel::rowsRemoved, this, &SignInMenu::showAccounts);
    connect(&accounts_, &QAbstractItemModel::rowsMoved, this, &SignInMenu::showAccounts);
    connect(&accounts_, &QAbstractItemModel::dataChanged, this, &SignInMenu::showAccounts);
    connect(&accounts_, &QAbstractItemModel::modelReset, this, &SignInMenu::showAccounts);
    connect(&accounts_, &QAbstractItemModel::layoutChanged, this, &SignInMenu::showAccounts);
    // Whether an entry is enabled is worked out only in showAccounts(), so the start and end of a
    // sign-in must rebuild the menu too.
    connect(&runner_, &Vessoran::signingInChanged, this, &SignInMenu::showAccounts);
    showAccounts();
}

void SignInMenu::showAccounts() {
    clear();
    for (qsizetype position = 0; position < accounts_.size(); ++position) {
        const AccountRow& row = accounts_.at(position);
        // A menu entry makes "&x" a shortcut; a record's own text must stay text.
        QAction* entry =
            addAction(QString(row.record.customName).replace(u'&', QStringLiteral("&&")));
        entry->setEnabled(row.password == AccountRow::Password::Known && !runner_.signingIn());
        // The key is captured by value: a position or a reference to the row could be stale by the
        // time the entry is chosen.
        connect(entry, &QAction::triggered, this, [this, key = row.key] { signIn(key); });
    }
}

void SignInMenu::signIn(quint64 key) {
    // The list may have changed since the menu was shown.
    const qsizetype position = accounts_.position(key);
    // A key no longer in the list gives a negative position, tested first so that at() is not
    // called with it.
    if (position < 0 || accounts_.at(position).password != AccountRow::Password::Known)
        return;
    const Account& account = accounts_.at(position).record;
    runner_.switchAccount(account.account, account.password, window_);
}
