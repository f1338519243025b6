#include "EditAccountView.h"

#include "AccountForm.h"
#include "AccountList.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

EditAccountView::EditAccountView(AccountList& accounts, quint64 key, Account selectedAccount,
                                 QWidget* parent)
    : QWidget(parent)
    , accounts_(accounts)
    , key_(key)
    , selectedAccount_(std::move(selectedAccount))
    , form_(new AccountForm(tr("Save"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    connect(form_, &AccountForm::confirmed, this, &EditAccountView::saveAccount);
    connect(form_, &AccountForm::cancelled, this, &EditAccountView::cancel);
}

void EditAccountView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the form's own appearing, not the window's coming back from being minimised.
    if (event->spontaneous())
        return;
    form_->setEntries(selectedAccount_);
    index_ = std::max<qsizetype>(accounts_.position(key_), 0);
}

void EditAccountView::saveAccount() {
    Account entered = form_->entries();
    // A password left as it was shown stays the one the keyring holds when the change is saved,
    // which another program may have changed meanwhile.
    if (entered.password == selectedAccount_.password)
        entered.password.clear();
    form_->save(
        [this, entered](AccountList::Reply reply) {
            return accounts_.saveAccount(key_, index_, entered, this, std::move(reply));
        },
        [this] { emit dismissed(); });
}

void EditAccountView::cancel() {
    if (form_->giveUp(accounts_))
        emit dismissed();
}

bool EditAccountView::isSaving() const {
    return form_->isSaving();
}
