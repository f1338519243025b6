#include "AccountListCell.h"

#include "AccountList.h"
#include "AccountListCellAccessible.h"
#include "EditAccountView.h"
#include "ElidedLabel.h"
#include "PlainButton.h"
#include "Popover.h"
#include "SecretClipboard.h"
#include "TintedIconEngine.h"
#include "Vessoran.h"
#include "WriteFailureAlert.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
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

// A button's text makes "&x" a shortcut; a record's own text must stay text.
QString withoutMnemonic(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

const QString AccountListCell::keyMimeType =
    QStringLiteral("application/x-dev.dorvath.vessoran.key");

AccountListCell::AccountListCell(AccountList& accounts, Vessoran& runner, const AccountRow& shown,
                                 qsizetype position, QWidget* parent)
    : QWidget(parent)
    , accounts_(accounts)
    , runner_(runner)
    , row_(shown)
    , position_(position)
    , customName_(new ElidedLabel)
    , accountId_(new ElidedLabel)
    , password_(new PlainButton)
    , edit_(new QPushButton(tr("Edit")))
    , login_(new QPushButton(tr("Login")))
    , delete_(new PlainButton) {
    setFocusPolicy(Qt::StrongFocus);
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 22 / 13);
    customName_->setFont(title);
    accountId_->setForegroundRole(QPalette::PlaceholderText);
    password_->setForegroundRole(QPalette::PlaceholderText);
    password_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    delete_->setIcon(TintedIconEngine::icon(QStringLiteral("trash"), TintedIconEngine::Tint::Red));
    delete_->setIconSize({15, 15});
    delete_->setMinimumSize(PlainButton::minimumTarget);
    delete_->setToolTip(tr("Delete account"));
    delete_->setAccessibleName(tr("Delete account"));

    // The account ID takes the room it needs first; the password toggle gets what is left, up to
    // its label's width (see showPasswordText), and no less than a click target.
    password_->setSizePolicy(QSizePolicy::Ignored, password_->sizePolicy().verticalPolicy());
    password_->setMinimumSize(PlainButton::minimumTarget);
    auto* secondLine = new QHBoxLayout;
    secondLine->addWidget(accountId_);
    secondLine->addWidget(password_, 1);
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
    // Room for the highlight around the texts of the current row.
    row->setContentsMargins(6, 3, 6, 3);
    row->addLayout(left, 1);
    row->addLayout(right);

    connect(password_, &QAbstractButton::clicked, this, &AccountListCell::togglePassword);
    connect(edit_, &QAbstractButton::clicked, this, &AccountListCell::toggleEditAccountSheet);
    connect(login_, &QAbstractButton::clicked, this, &AccountListCell::login);
    connect(delete_, &QAbstractButton::clicked, this, &AccountListCell::deleteAccount);

    // Shortcuts, not key handlers: a focused button would take the arrow keys for itself.
    const auto addMove = [this](QKeyCombination key, void (AccountListCell::*move)()) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, move);
        addAction(action);
    };
    addMove(Qt::ControlModifier | Qt::Key_Up, &AccountListCell::moveUp);
    addMove(Qt::ControlModifier | Qt::Key_Down, &AccountListCell::moveDown);
    QAccessible::installFactory(AccountListCellAccessible::create);
    connect(&runner_, &Vessoran::signingInChanged, this, &AccountListCell::showLogin);
    showAccount();
}

void AccountListCell::setRow(const AccountRow& row, qsizetype position) {
    if ((position != position_ || row.key != row_.key) && showEditAccountSheet_)
        popover_->close();
    position_ = position;
    if (row == row_)
        return;
    row_ = row;
    showAccount();
}

void AccountListCell::setShowPassword(bool showPassword) {
    if (showPassword == showPassword_)
        return;
    showPassword_ = showPassword;
    showPasswordText();
    emit showPasswordChanged(showPassword_);
}

void AccountListCell::setCurrent(bool current) {
    if (current == current_)
        return;
    current_ = current;
    // The texts take the colour of selected text, as in a list's selected item, and the flat
    // controls draw their focus ring against the highlight.
    setBackgroundRole(current_ ? QPalette::Highlight : QPalette::Base);
    customName_->setForegroundRole(current_ ? QPalette::HighlightedText : QPalette::WindowText);
    for (QWidget* secondary : {static_cast<QWidget*>(accountId_), static_cast<QWidget*>(password_)})
        secondary->setForegroundRole(current_ ? QPalette::HighlightedText
                                              : QPalette::PlaceholderText);
    update();
}

void AccountListCell::paintEvent(QPaintEvent*) {
    if (!current_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().brush(QPalette::Highlight));
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    // The row itself has the focus, not one of its controls.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
    }
}

QList<QWidget*> AccountListCell::controls() const {
    return {password_, edit_, login_, delete_};
}

void AccountListCell::showAccount() {
    customName_->setText(row_.record.customName);
    accountId_->setText(row_.record.account);
    // Until the password is known, nothing may type or show the empty text in its place; a
    // password kept back can still be replaced through the form.
    const bool known = row_.password == AccountRow::Password::Known;
    password_->setEnabled(known);
    edit_->setEnabled(row_.password != AccountRow::Password::NotRead);
    showLogin();
    // A screen reader reads the row as its name and account ID.
    setAccessibleName(row_.record.customName);
    setAccessibleDescription(row_.record.account);
    showPasswordText();
}

void AccountListCell::showLogin() {
    // One sign-in at a time: every Login waits while one runs, and the row that runs says so.
    const std::optional<QString>& signingIn = runner_.signingIn();
    const bool running = signingIn && sameAccountId(*signingIn, row_.record.account);
    // The row keeps the focus that its Login had, rather than pass it to the next control.
    if (signingIn && login_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    login_->setEnabled(row_.password == AccountRow::Password::Known && !signingIn);
    login_->setText(running ? tr("Signing In…") : tr("Login"));
    login_->setToolTip(running ? tr("Signing in to the App Store…") : QString());
}

void AccountListCell::showPasswordText() {
    switch (row_.password) {
    case AccountRow::Password::NotRead:
        password_->setText(tr("Reading password…"));
        password_->setAccessibleName(tr("Password not read yet"));
        password_->setAccessibleDescription({});
        password_->setToolTip({});
        break;
    case AccountRow::Password::KeptBack:
        password_->setText(tr("Password unavailable"));
        password_->setAccessibleName(tr("Password unavailable"));
        password_->setAccessibleDescription({});
        password_->setToolTip(
            tr("The system keyring kept this password back: it may be locked. It stays as it "
               "is, and is read again after your next change."));
        break;
    case AccountRow::Password::NotText:
        password_->setText(tr("Password not shown"));
        password_->setAccessibleName(tr("Password not shown"));
        password_->setAccessibleDescription({});
        password_->setToolTip(
            tr("The system keyring holds this password as data that is not text: it can't be "
               "shown, copied or typed, and stays as it is through your changes."));
        break;
    case AccountRow::Password::Known: {
        password_->setText(showPassword_ ? withoutMnemonic(row_.record.password)
                                         : tr("*").repeated(graphemeCount(row_.record.password)));
        const QString action = showPassword_ ? tr("Hide password") : tr("Show password");
        password_->setAccessibleName(action);
        // Revealed, the password is read out as the toggle's description; masked, nothing is.
        password_->setAccessibleDescription(showPassword_ ? row_.record.password : QString());
        password_->setToolTip(action);
        break;
    }
    }
    password_->setMaximumWidth(password_->sizeHint().width());
}

void AccountListCell::togglePassword() {
    if (showPassword_) {
        setShowPassword(false);
        return;
    }
    if (row_.refusal(AccountRow::Action::ShowPassword) != AccountRow::Refusal::None)
        return;
    // What the keyring holds now, not what it held when the list was read.
    accounts_.readPassword(row_.key, this, [this](const AccountRow& row) {
        if (row.key == row_.key &&
            row.refusal(AccountRow::Action::ShowPassword) == AccountRow::Refusal::None)
            setShowPassword(true);
    });
}

void AccountListCell::copyPassword(SecretClipboard& clipboard) {
    if (row_.refusal(AccountRow::Action::CopyPassword) != AccountRow::Refusal::None)
        return;
    accounts_.readPassword(row_.key, &clipboard, [&clipboard](const AccountRow& row) {
        if (row.refusal(AccountRow::Action::CopyPassword) == AccountRow::Refusal::None)
            clipboard.copySecret(row.record.password);
    });
}

void AccountListCell::toggleEditAccountSheet() {
    if (row_.password == AccountRow::Password::NotRead)
        return;
    if (showEditAccountSheet_) {
        popover_->close();
        return;
    }
    showEditAccountSheet_ = true;
    popover_ = Popover::open(new EditAccountView(accounts_, row_.key, row_.record),
                             static_cast<QWidget*>(this), edit_);
    connect(popover_, &Popover::closed, this, [this] { showEditAccountSheet_ = false; });
}

void AccountListCell::login() {
    if (row_.refusal(AccountRow::Action::SignIn) != AccountRow::Refusal::None)
        return;
    // What the keyring holds now, not what it held when the list was read. The alert comes over
    // the window once the run has ended: the row may be gone by then.
    accounts_.readPassword(row_.key, this, [this](const AccountRow& row) {
        if (row.refusal(AccountRow::Action::SignIn) == AccountRow::Refusal::None)
            runner_.switchAccount(row.record.account, row.record.password, window());
    });
}

void AccountListCell::deleteAccount() {
    // The cell may show another row by the time the answer comes: the alert goes over the list,
    // which stays.
    QWidget* list = parentWidget();
    accounts_.deleteAccount(row_.key, this, [this, list](const AccountList::Result& result) {
        if (result.status == AccountList::Result::Status::Failed)
            WriteFailureAlert::show(list, tr("The account could not be deleted."), result.failure);
        else if (result.removed)
            emit deleted(*result.removed);
    });
}

void AccountListCell::moveUp() {
    moveBy(-1);
}

void AccountListCell::moveDown() {
    moveBy(1);
}

void AccountListCell::moveBy(qsizetype offset) {
    const std::optional<quint64> before = accounts_.beforeKeyFor(row_.key, offset);
    if (!before)
        return;
    QWidget* list = parentWidget();
    accounts_.moveAccount(row_.key, *before, this, [list](const AccountList::Result& result) {
        if (result.status == AccountList::Result::Status::Failed)
            WriteFailureAlert::show(list, tr("The new order of the accounts could not be saved."),
                                    result.failure);
    });
}

void AccountListCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void AccountListCell::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() <
            QApplication::startDragDistance())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->setPixmap(dragPixmap());
    drag->setHotSpot(pressedAt_);
    // The drop itself makes the move; nothing is to be removed here afterwards.
    drag->exec(Qt::MoveAction);
}

QMimeData* AccountListCell::dragData() const {
    auto* data = new QMimeData;
    data->setData(keyMimeType, QByteArray::number(row_.key));
    return data;
}

QPixmap AccountListCell::dragPixmap() {
    const qreal ratio = devicePixelRatioF();
    const auto transparent = [&] {
        QPixmap pixmap(size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        return pixmap;
    };
    QPixmap content = transparent();
    render(&content, {}, {}, QWidget::DrawChildren);
    // See-through, so that the rows under it stay in sight while it moves.
    QPixmap ghost = transparent();
    QPainter painter(&ghost);
    painter.setOpacity(0.75);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Highlight));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.drawPixmap(0, 0, content);
    return ghost;
}
