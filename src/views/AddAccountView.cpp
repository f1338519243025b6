#include "AddAccountView.h"

#include "AccountForm.h"
#include "AccountListStore.h"

#include <QVBoxLayout>

AddAccountView::AddAccountView(AccountListStore& store, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , form_(new AccountForm(tr("Add"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    connect(form_, &AccountForm::confirmed, this, &AddAccountView::addAccount);
    connect(form_, &AccountForm::cancelled, this, &AddAccountView::dismissed);
}

void AddAccountView::addAccount() {
    QList<Account> accounts = store_.readAccounts();
    const Account entered = form_->entries();
    if (indexOfAccount(accounts, entered.account) >= 0) {
        form_->showDuplicateAlert();
        return;
    }
    accounts.append(entered);
    if (const QString error = store_.writeAccounts(accounts); !error.isEmpty()) {
        form_->showWriteFailedAlert(error);
        return;
    }
    emit dismissed();
}
