#include "AccountListCell.h"

#include "AccountListStore.h"
#include "EditAccountView.h"
#include "PlainButton.h"
#include "Popover.h"
#include "TintedIconEngine.h"
#include "Vessoran.h"
#include "WriteFailureAlert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace {

// User-perceived characters, so that a letter with a combining accent masks as one.
int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

AccountListCell::AccountListCell(AccountListStore& store, Vessoran& runner, Account account,
                                 int position, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , runner_(runner)
    , account_(std::move(account))
    , position_(position)
    , customName_(new QLabel)
    , accountId_(new QLabel)
    , password_(new PlainButton)
    , edit_(new QPushButton(tr("Edit")))
    , login_(new QPushButton(tr("Login")))
    , delete_(new PlainButton) {
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 22 / 13);
    customName_->setFont(title);
    customName_->setTextFormat(Qt::PlainText);
    accountId_->setTextFormat(Qt::PlainText);
    accountId_->setForegroundRole(QPalette::PlaceholderText);
    password_->setForegroundRole(QPalette::PlaceholderText);
    password_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    delete_->setIcon(TintedIconEngine::icon(QStringLiteral("trash"), TintedIconEngine::Tint::Red));
    delete_->setIconSize({15, 15});
    delete_->setToolTip(tr("Delete account"));
    delete_->setAccessibleName(tr("Delete account"));
    // Labels may shrink with a narrow window; the buttons on the right keep their room.
    customName_->setMinimumWidth(1);
    accountId_->setMinimumWidth(1);

    auto* secondLine = new QHBoxLayout;
    secondLine->addWidget(accountId_);
    secondLine->addWidget(password_);
    secondLine->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(customName_);
    left->addLayout(secondLine);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(edit_);
    buttons->addWidget(login_);
    auto* right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(delete_, 0, Qt::AlignRight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(left, 1);
    row->addLayout(right);

    connect(password_, &QAbstractButton::clicked, this, &AccountListCell::togglePassword);
    connect(edit_, &QAbstractButton::clicked, this, &AccountListCell::toggleEditAccountSheet);
    connect(login_, &QAbstractButton::clicked, this, &AccountListCell::login);
    connect(delete_, &QAbstractButton::clicked, this, &AccountListCell::deleteAccount);
    showAccount();
}

void AccountListCell::setAccount(const Account& account, int position) {
    position_ = position;
    if (account.customName == account_.customName && account.account == account_.account &&
        account.password == account_.password)
        return;
    account_ = account;
    showAccount();
}

void AccountListCell::setShowPassword(bool showPassword) {
    if (showPassword == showPassword_)
        return;
    showPassword_ = showPassword;
    showPasswordText();
    emit showPasswordChanged(showPassword_);
}

QList<QWidget*> AccountListCell::focusOrder() const {
    return {password_, edit_, login_, delete_};
}

void AccountListCell::showAccount() {
    customName_->setText(account_.customName);
    accountId_->setText(account_.account);
    showPasswordText();
}

void AccountListCell::showPasswordText() {
    password_->setText(showPassword_ ? account_.password
                                     : tr("*").repeated(graphemeCount(account_.password)));
    const QString action = showPassword_ ? tr("Hide password") : tr("Show password");
    password_->setAccessibleName(action);
    password_->setToolTip(action);
    password_->updateGeometry();
}

void AccountListCell::togglePassword() {
    setShowPassword(!showPassword_);
}

void AccountListCell::toggleEditAccountSheet() {
    if (showEditAccountSheet_)
        return;
    showEditAccountSheet_ = true;
    Popover* popover = Popover::open(new EditAccountView(store_, account_, position_),
                                     static_cast<QWidget*>(this));
    connect(popover, &Popover::closed, this, [this] { showEditAccountSheet_ = false; });
}

void AccountListCell::login() {
    runner_.switchAccount(account_.account, account_.password);
}

void AccountListCell::deleteAccount() {
    QList<Account> accounts = store_.readAccounts();
    // The row's own record, where several share its ID.
    if (const qsizetype own = indexOfAccount(accounts, account_.account, position_); own >= 0)
        accounts.removeAt(own);
    if (const QString error = store_.writeAccounts(accounts); !error.isEmpty())
        WriteFailureAlert::show(this, tr("The account could not be deleted."), error);
}
