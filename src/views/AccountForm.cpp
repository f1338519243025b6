#include "AccountForm.h"

#include "Alert.h"
#include "ReturnKey.h"
#include "SecondaryColour.h"
#include "WriteFailureAlert.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* makeButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Return in an entry must not press a button on the user's behalf (Return on a focused button
    // presses it: see keyPressEvent), and the buttons carry no keyboard shortcut.
    button->setAutoDefault(false);
    return button;
}

} // namespace

AccountForm::AccountForm(const QString& confirmText, QWidget* parent)
    : QWidget(parent)
    , confirmText_(confirmText) {
    SecondaryColour::follow(this);
    auto* frame = new QWidget(this);

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fields->setRowWrapPolicy(QFormLayout::DontWrapRows);
    const auto addRow = [&](const QString& label, const QString& placeholder, const QString& name) {
        auto* entry = new QLineEdit(frame);
        entry->setObjectName(name);
        entry->setPlaceholderText(placeholder);
        auto* labelWidget = new QLabel(label, frame);
        labelWidget->setBuddy(entry);
        fields->addRow(labelWidget, entry);
        connect(entry, &QLineEdit::textChanged, this, &AccountForm::updateConfirmButton);
        return entry;
    };
    customName_ =
        addRow(tr("&Custom Name"), tr("Please enter a custom name"), QStringLiteral("customName"));
    account_ =
        addRow(tr("&Account"), tr("Please enter Apple ID account"), QStringLiteral("account"));
    password_ =
        addRow(tr("&Password"), tr("Please enter Apple ID password"), QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);

    cancel_ = makeButton(tr("Cancel"), frame);
    cancel_->setObjectName(QStringLiteral("cancel"));
    confirm_ = makeButton(confirmText, frame);
    confirm_->setObjectName(QStringLiteral("confirm"));
    connect(cancel_, &QPushButton::clicked, this, &AccountForm::cancelled);
    connect(confirm_, &QPushButton::clicked, this, &AccountForm::confirmed);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(100);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    buttons->addStretch();

    auto* content = new QVBoxLayout(frame);
    content->setContentsMargins(0, 0, 0, 0);
    content->addStretch();
    content->addLayout(fields);
    content->addLayout(buttons);
    content->addStretch();

    // The frame is 300 by 100; where the platform's entries and buttons are taller than that
    // allows, it grows just enough not to clip them.
    frame->ensurePolished();
    frame->setFixedSize(300, std::max(100, content->minimumSize().height()));

    // The outer layout's margins are the platform's default padding.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame, 0, Qt::AlignCenter);

    updateConfirmButton();
}

Account AccountForm::entries() const {
    return {customName_->text(), account_->text(), password_->text()};
}

void AccountForm::setEntries(const Account& account) {
    customName_->setText(account.customName);
    account_->setText(account.account);
    password_->setText(account.password);
}

void AccountForm::save(const Ask& ask, const std::function<void()>& saved) {
    if (saving_)
        return;
    showSaving(true);
    saving_ = ask([this, saved](const AccountList::Result& result) {
        // Given up: the answer is no longer this form's business.
        if (!saving_)
            return;
        saving_.reset();
        cancel_->setEnabled(true);
        showSaving(false);
        if (showAnswer(result))
            saved();
    });
}

bool AccountForm::giveUp(AccountList& accounts) {
    if (!saving_)
        return true;
    if (!accounts.abandon(saving_)) {
        cancel_->setEnabled(false);
        return false;
    }
    saving_.reset();
    showSaving(false);
    return true;
}

void AccountForm::showSaving(bool saving) {
    if (saving)
        focusBeforeSaving_ = focusWidget();
    // A keyring that never answers must not hold the user: Cancel gives the change up.
    for (QLineEdit* entry : {customName_, account_, password_})
        entry->setEnabled(!saving);
    confirm_->setText(saving ? tr("Saving…") : confirmText_);
    if (saving)
        confirm_->setEnabled(false);
    else
        updateConfirmButton();
    if (saving)
        cancel_->setFocus();
    else if (focusBeforeSaving_)
        focusBeforeSaving_->setFocus();
}

bool AccountForm::showAnswer(const AccountList::Result& result) {
    switch (result.status) {
    case AccountList::Result::Status::Duplicate:
        Alert::show(this, tr("Duplicate Account"),
                    tr("You have already added this account, please try add another account or "
                       "edit this one"));
        return false;
    case AccountList::Result::Status::Failed:
        WriteFailureAlert::show(
            this,
            tr("The account could not be saved. Your entries are kept, so you can try again."),
            result.failure);
        return false;
    case AccountList::Result::Status::Done:
        return true;
    }
    return false;
}

void AccountForm::keyPressEvent(QKeyEvent* event) {
    if (!ReturnKey::pressFocusedButton(focusWidget(), event))
        QWidget::keyPressEvent(event);
}

void AccountForm::updateConfirmButton() {
    confirm_->setEnabled(!saving_ && !customName_->text().isEmpty() &&
                         !account_->text().isEmpty() && !password_->text().isEmpty());
}
