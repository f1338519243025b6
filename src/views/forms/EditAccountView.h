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
    // key: the row of the list that shows the record.
    EditAccountView(AccountList& accounts, quint64 key, Account selectedAccount,
                    QWidget* parent = nullptr);

    void saveAccount();
    // Goes without writing anything: a save under way is given up.
    void cancel();
    bool isSaving() const;

signals:
    // The form is done: the account was saved, or the user cancelled.
    void dismissed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AccountList& accounts_;
    const quint64 key_;
    const Account selectedAccount_;
    AccountForm* form_;
    qsizetype index_ = 0;
};
