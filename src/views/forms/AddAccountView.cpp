/*
 * Joins an AccountForm to the account list: confirming starts a save through the list, and
 * dismissed() goes out once the entries are saved or a cancel is granted.
 */
#include "AddAccountView.h"

#include "AccountForm.h"
#include "AccountList.h"

#include <QVBoxLayout>

AddAccountView::AddAccountView(AccountList& accounts, QWidget* parent)
    : QWidget(parent)
    , accounts_(accounts)
    , form_(new AccountForm(tr("Add"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    connect(form_, &AccountForm::confirmed, this, &AddAccountView::addAccount);
    connect(form_, &AccountForm::cancelled, this, &AddAccountView::cancel);
}

void AddAccountView::addAccount() {
    form_->save(
        [this](AccountList::Reply reply) {
            return accounts_.addAccount(form_->entries(), this, std::move(reply));
        },
        [this] { emit dismissed(); });
}

void AddAccountView::cancel() {
    // False means the change has already taken effect: the view stays until its answer arrives.
    if (form_->giveUp(accounts_))
        emit dismissed();
}

bool AddAccountView::isSaving() const {
    return form_->isSaving();
}
