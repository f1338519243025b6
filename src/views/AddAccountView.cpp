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
    connect(form_, &AccountForm::cancelled, this, &AddAccountView::dismissed);
}

void AddAccountView::addAccount() {
    if (!isEnabled())
        return;
    form_->setSaving(true);
    accounts_.addAccount(form_->entries(), this, [this](const AccountList::Result& result) {
        if (form_->finishSaving(result))
            emit dismissed();
    });
}
