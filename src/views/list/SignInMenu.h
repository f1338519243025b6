#pragma once

#include <QMenu>
#include <QPointer>

class AccountList;
class Vessoran;

// The accounts by custom name, in the list's order; choosing one signs in as its row's Login
// does, with the same alerts over the window. It follows the list as it changes, and while a
// sign-in runs, or before an account's password is read, its entry waits.
class SignInMenu : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignInMenu)
public:
    SignInMenu(AccountList& accounts, Vessoran& runner, QWidget* window);

private:
    void showAccounts();
    void signIn(quint64 key);

    AccountList& accounts_;
    Vessoran& runner_;
    QPointer<QWidget> window_;
};
