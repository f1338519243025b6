#include "EditAccountView.h"

#include "AccountForm.h"
#include "AccountListStore.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

EditAccountView::EditAccountView(AccountListStore& store, Account selectedAccount, int position,
                                 QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , selectedAccount_(std::move(selectedAccount))
    , position_(position)
    , form_(new AccountForm(tr("Save"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    connect(form_, &AccountForm::confirmed, this, &EditAccountView::saveAccount);
    connect(form_, &AccountForm::cancelled, this, &EditAccountView::dismissed);
}

void EditAccountView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the form's own appearing, not the window's coming back from being minimised.
    if (event->spontaneous())
        return;
    form_->setEntries(selectedAccount_);
    index_ = std::max<qsizetype>(
        indexOfAccount(store_.readAccounts(), selectedAccount_.account, position_), 0);
}

void EditAccountView::saveAccount() {
    QList<Account> accounts = store_.readAccounts();
    const Account entered = form_->entries();
    // Keeping the record's own ID never makes a duplicate, even where other records share it.
    if (!sameAccountId(entered.account, selectedAccount_.account) &&
        indexOfAccount(accounts, entered.account) >= 0) {
        form_->showDuplicateAlert();
        return;
    }
    // One write: removing the record first would drop its password from the credential store
    // until the second write.
    if (const qsizetype found = indexOfAccount(accounts, selectedAccount_.account, index_);
        found >= 0)
        accounts[found] = entered;
    else
        accounts.insert(std::min(index_, accounts.size()), entered);
    if (const QString error = store_.writeAccounts(accounts); !error.isEmpty()) {
        form_->showWriteFailedAlert(error);
        return;
    }
    emit dismissed();
}
