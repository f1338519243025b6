#pragma once

#include <QWidget>

class AccountForm;
class AccountList;

// The form that appends a new account to the stored list, refusing an account ID already there.
// It shows that it is saving until the account is written, and goes once it is.
class AddAccountView : public QWidget {
    Q_OBJECT
public:
    explicit AddAccountView(AccountList& accounts, QWidget* parent = nullptr);

    void addAccount();
    // Goes without writing anything: a save under way is given up.
    void cancel();
    bool isSaving() const;

signals:
    // The form is done: the account was added, or the user cancelled.
    void dismissed();

private:
    AccountList& accounts_;
    AccountForm* form_;
};
