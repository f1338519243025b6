#pragma once

#include "Account.h"

#include <QWidget>

class AccountForm;
class AccountListStore;

// The form that changes one stored account in place.
class EditAccountView : public QWidget {
    Q_OBJECT
public:
    // position: where the row stood in the list when it opened the form; it tells the record
    // apart from others that carry the same account ID.
    EditAccountView(AccountListStore& store, Account selectedAccount, int position,
                    QWidget* parent = nullptr);

    void saveAccount();

signals:
    // The form is done: the account was saved, or the user cancelled.
    void dismissed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AccountListStore& store_;
    const Account selectedAccount_;
    const int position_;
    AccountForm* form_;
    qsizetype index_ = 0;
};
