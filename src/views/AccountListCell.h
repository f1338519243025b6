#pragma once

#include "Account.h"

#include <QWidget>

class AccountListStore;
class PlainButton;
class QLabel;
class QPushButton;
class Vessoran;

// One row of the account list: the record's name, account ID and masked password, with Login,
// Edit and delete.
class AccountListCell : public QWidget {
    Q_OBJECT
public:
    // position: where the record stands in the stored list; it tells the record apart from
    // others that carry the same account ID.
    AccountListCell(AccountListStore& store, Vessoran& runner, Account account, int position,
                    QWidget* parent = nullptr);

    const Account& account() const { return account_; }
    int position() const { return position_; }
    // The list hands the row its record again after each change of the stored list.
    void setAccount(const Account& account, int position);

    bool showPassword() const { return showPassword_; }
    void setShowPassword(bool showPassword);
    bool showEditAccountSheet() const { return showEditAccountSheet_; }

    // The row's controls in keyboard order.
    QList<QWidget*> focusOrder() const;

    void togglePassword();
    void toggleEditAccountSheet();
    void login();
    void deleteAccount();

signals:
    void showPasswordChanged(bool showPassword);

private:
    void showAccount();
    void showPasswordText();

    AccountListStore& store_;
    Vessoran& runner_;
    Account account_;
    int position_;
    bool showPassword_ = false;
    bool showEditAccountSheet_ = false;

    QLabel* customName_;
    QLabel* accountId_;
    PlainButton* password_;
    QPushButton* edit_;
    QPushButton* login_;
    PlainButton* delete_;
};
