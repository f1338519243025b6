#pragma once

#include "Account.h"

#include <QWidget>

class AccountForm;
class AccountList;

// The form that changes one stored account in place. It shows that it is saving until the
// change is written, and goes once it is.
class EditAccountView : public QWidget {
    Q_OBJECT
public:
    // position: where the row stood in the list when it opened the form; it tells the record
    // apart from others that carry the same account ID.
    EditAccountView(AccountList& accounts, Account selectedAccount, int position,
                    QWidget* parent = nullptr);

    void saveAccount();

signals:
    // The form is done: the account was saved, or the user cancelled.
    void dismissed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AccountList& accounts_;
    const Account selectedAccount_;
    const int position_;
    AccountForm* form_;
    qsizetype index_ = 0;
};
