#include "AccountForm.h"

#include "Alert.h"
#include "ReturnKey.h"
#include "SecondaryColour.h"
#include "SlowKeyringNotice.h"
#include "WriteFailure.h"
#include "WriteFailureAlert.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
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
    : QWidget(parent) {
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
    entryProblem_ = new QLabel(frame);
    entryProblem_->setObjectName(QStringLiteral("entryProblem"));
    entryProblem_->setWordWrap(true);
    entryProblem_->setTextFormat(Qt::PlainText);
    entryProblem_->hide();

    cancel_ = makeButton(tr("Cancel"), frame);
    cancel_->setObjectName(QStringLiteral("cancel"));
    confirm_ = makeButton(confirmText, frame);
    confirm_->setObjectName(QStringLiteral("confirm"));
    connect(cancel_, &QPushButton::clicked, this, &AccountForm::cancelled);
    connect(confirm_, &QPushButton::clicked, this, &AccountForm::confirmed);

    // In the platform's order, as QDialogButtonBox puts them (Cancel first on macOS), ending on
    // the entries' right edge.
    const auto order = QDialogButtonBox::ButtonLayout(
        style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, this));
    const bool cancelFirst =
        order == QDialogButtonBox::MacLayout || order == QDialogButtonBox::GnomeLayout;
    QPushButton* first = cancelFirst ? cancel_ : confirm_;
    QPushButton* second = cancelFirst ? confirm_ : cancel_;
    setTabOrder(first, second);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(100);
    buttons->addStretch();
    buttons->addWidget(first);
    buttons->addWidget(second);

    // The disabled confirm button alone would say it faintly.
    savingStatus_ = new QWidget(frame);
    savingStatus_->setObjectName(QStringLiteral("saving"));
    auto* busy = new QProgressBar(savingStatus_);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(48, busy->fontMetrics().height() / 2);
    busy->setAccessibleName(tr("Saving…"));
    auto* savingText = new QLabel(tr("Saving…"), savingStatus_);
    auto* status = new QHBoxLayout(savingStatus_);
    status->setContentsMargins(0, 0, 0, 0);
    status->addStretch();
    status->addWidget(busy);
    status->addWidget(savingText);
    status->addStretch();
    // Its room is kept, so that the form does not jump when it shows.
    QSizePolicy keepRoom = savingStatus_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    savingStatus_->setSizePolicy(keepRoom);
    savingStatus_->hide();
    slowKeyring_ = new SlowKeyringNotice(frame);
    slowKeyring_->setAlignment(Qt::AlignHCenter);
    connect(slowKeyring_, &SlowKeyringNotice::shownChanged, this, &AccountForm::fitFrame);

    content_ = new QVBoxLayout(frame);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->addStretch();
    content_->addLayout(fields);
    content_->addWidget(entryProblem_);
    content_->addLayout(buttons);
    content_->addWidget(savingStatus_);
    content_->addWidget(slowKeyring_);
    content_->addStretch();
    frame_ = frame;
    fitFrame();

    // The outer layout's margins are the platform's default padding.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame, 0, Qt::AlignCenter);

    updateConfirmButton();
}

void AccountForm::fitFrame() {
    // Where the platform's entries and buttons are taller than 100 allows, or the keyring's
    // notice shows, the frame grows just enough not to clip them.
    frame_->ensurePolished();
    const int needed = content_->hasHeightForWidth() ? content_->totalHeightForWidth(300)
                                                     : content_->totalMinimumSize().height();
    frame_->setFixedSize(300, std::max(100, needed));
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
    savingStatus_->setVisible(saving);
    if (saving)
        slowKeyring_->waitStarted();
    else
        slowKeyring_->waitEnded();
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
        // The entry that needs a change, ready to be typed over.
        account_->setFocus(Qt::OtherFocusReason);
        account_->selectAll();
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
    // Refused at the door, saying which: the keyring would cut the text at a NUL, and signing in
    // can't type a line break.
    WriteFailure problem{
        WriteFailure::Kind::EntryRefused, {}, {}, {}, WriteFailure::Entry::AccountId,
        textFault(account_->text())};
    if (problem.fault == TextFault::None) {
        problem.entry = WriteFailure::Entry::Password;
        problem.fault = textFault(password_->text());
    }
    const QString reason =
        problem.fault == TextFault::None ? QString() : WriteFailureAlert::entryReason(problem);
    if (reason != entryProblem_->text()) {
        entryProblem_->setText(reason);
        entryProblem_->setVisible(!reason.isEmpty());
        fitFrame();
    }
    confirm_->setEnabled(!saving_ && reason.isEmpty() && !customName_->text().isEmpty() &&
                         !account_->text().isEmpty() && !password_->text().isEmpty());
}
