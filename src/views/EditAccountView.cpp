#include "EditAccountView.h"

#include "AccountForm.h"
#include "AccountList.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

EditAccountView::EditAccountView(AccountList& accounts, Account selectedAccount, int position,
                                 QWidget* parent)
    : QWidget(parent)
    , accounts_(accounts)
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
    index_ = std::max<qsizetype>(accounts_.indexOf(selectedAccount_.account, position_), 0);
}

void EditAccountView::saveAccount() {
    if (!isEnabled())
        return;
    form_->setSaving(true);
    accounts_.saveAccount(selectedAccount_, index_, form_->entries(), this,
                          [this](const AccountList::Result& result) {
                              if (form_->finishSaving(result))
                                  emit dismissed();
                          });
}
