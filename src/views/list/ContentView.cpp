#include "ContentView.h"

#include "AccountList.h"
#include "AccountListView.h"
#include "AddAccountView.h"
#include "BuildInfo.h"
#include "FirstReadNotice.h"
#include "IconView.h"
#include "PlainButton.h"
#include "ReturnKey.h"
#include "SecondaryColour.h"
#include "Sheet.h"
#include "TintedIconEngine.h"
#include "UndoBar.h"
#include "WriteFailureAlert.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

namespace {

QLabel* secondaryLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

ContentView::ContentView(AccountList& accounts, Vessoran& runner, SecretClipboard& clipboard,
                         QWidget* parent)
    : QWidget(parent)
    , accounts_(accounts)
    , version_(QString::fromUtf8(BuildInfo::version))
    , build_(QString::fromUtf8(BuildInfo::build))
    // A child from the start: parentless, it would take a window's size and build the rows that
    // fill 640 x 480 before it is ever shown.
    , list_(new AccountListView(accounts, runner, clipboard, this))
    , undoBar_(new UndoBar(accounts)) {
    SecondaryColour::follow(this);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_, 0, 0);
    // Drawn over the list, in its lower right corner, clear of the scroll bar.
    QWidget* footer = makeFooter();
    layout->addWidget(footer, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    list_->setBottomSpace(footer->sizeHint().height());
    QScrollBar* bar = list_->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, footer, [bar, footer] {
        footer->layout()->setContentsMargins(0, 0, bar->maximum() > 0 ? bar->sizeHint().width() : 0,
                                             0);
    });

    // Below the list, not over it: the rows it would cover stay in reach.
    layout->addWidget(undoBar_, 1, 0);
    layout->addWidget(new FirstReadNotice(accounts), 2, 0);
    connect(list_, &AccountListView::accountDeleted, undoBar_, &UndoBar::offer);
    // The account brought back becomes the current row, with the focus that the list or Undo had.
    connect(undoBar_, &UndoBar::restored, list_, [this](qsizetype position, bool hadFocus) {
        if (hadFocus || list_->isAncestorOf(focusWidget()))
            list_->focusRow(position);
    });

    connect(list_, &AccountListView::addAccountRequested, this, &ContentView::openAddAccountSheet);
    connect(list_, &AccountListView::moveRequested, this, &ContentView::moveAccount);
}

QWidget* ContentView::makeFooter() {
    // The credit has the list's background behind it, so that it reads over the rows it covers.
    auto* credit = new QWidget;
    credit->setBackgroundRole(QPalette::Base);
    credit->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(credit);
    row->setSpacing(4);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(secondaryLabel(tr("Made with")));
    row->addWidget(new IconView(
        TintedIconEngine::icon(QStringLiteral("heartFill"), TintedIconEngine::Tint::Secondary),
        {15, 15}));
    row->addWidget(secondaryLabel(tr("by")));
    auto* maker = new PlainButton;
    maker->setText(tr("Dorvath"));
    maker->setForegroundRole(QPalette::PlaceholderText);
    connect(maker, &QAbstractButton::clicked, this, &ContentView::openMakerPage);
    row->addWidget(maker);
    makerLink_ = maker;
    row->addWidget(secondaryLabel(tr("-")));
    row->addWidget(secondaryLabel(tr("v%1(%2)").arg(version_, build_)));

    // The footer spans the list's scroll bar; its right margin keeps the credit clear of it.
    auto* footer = new QWidget;
    auto* clear = new QHBoxLayout(footer);
    clear->setContentsMargins(0, 0, 0, 0);
    clear->addWidget(credit);
    return footer;
}

void ContentView::moveAccount(const QList<int>& indexSet, int destination) {
    if (indexSet.isEmpty())
        return;
    const int source = *std::min_element(indexSet.cbegin(), indexSet.cend());
    if (source < 0 || source >= accounts_.size() || destination < 0 ||
        destination > accounts_.size())
        return;
    // No row has the key 0: the end of the list.
    const quint64 before = destination < accounts_.size() ? accounts_.at(destination).key : 0;
    accounts_.moveAccount(
        accounts_.at(source).key, before, this, [this](const AccountList::Result& result) {
            if (result.status == AccountList::Result::Status::Failed)
                WriteFailureAlert::show(
                    this, tr("The new order of the accounts could not be saved."), result.failure);
        });
}

bool ContentView::focusNextPrevChild(bool next) {
    // Round and round: the add button, the rows (one stop), the maker link, and the undo bar
    // while it shows.
    QWidget* focus = focusWidget();
    QWidget* undo = undoBar_->isVisible() ? undoBar_->focusProxy() : nullptr;
    QWidget* last = undo ? undo : makerLink_;
    QWidget* target = nullptr;
    if (focus && list_->isAncestorOf(focus))
        target = list_->controlAfter(focus, next);
    else if (focus == makerLink_)
        target = next ? undo : list_->lastControl();
    else if (focus && focus == undo)
        target = next ? nullptr : makerLink_;
    else
        target = next ? nullptr : last;
    if (!target && next && focus && list_->isAncestorOf(focus))
        target = makerLink_;
    if (!target)
        target = next ? list_->firstControl() : last;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ContentView::keyPressEvent(QKeyEvent* event) {
    if (!ReturnKey::pressFocusedButton(focusWidget(), event))
        QWidget::keyPressEvent(event);
}

void ContentView::openAddAccountSheet() {
    showAddAccountSheet_ = true;
    auto* form = new AddAccountView(accounts_);
    Sheet* sheet = Sheet::open(form, list_->firstControl());
    connect(sheet, &QDialog::finished, this, [this] { showAddAccountSheet_ = false; });
}

void ContentView::openMakerPage() {
    const QUrl address(QString::fromUtf8(BuildInfo::makerUrl), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty() ||
        (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")))
        return;
    QDesktopServices::openUrl(address);
}
