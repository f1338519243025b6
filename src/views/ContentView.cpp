#include "ContentView.h"

#include "AccountListCell.h"
#include "AccountListModel.h"
#include "AccountListView.h"
#include "AccountRowDelegate.h"
#include "AddAccountView.h"
#include "BuildInfo.h"
#include "IconView.h"
#include "PlainButton.h"
#include "Sheet.h"
#include "TintedIconEngine.h"
#include "WriteFailureAlert.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace {

QFont largeTitleFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 26 / 13);
    return font;
}

QLabel* secondaryLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

ContentView::ContentView(AccountListStore& store, Vessoran& runner, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , runner_(runner)
    , registration_(store.observeAccounts([this] { scheduleRedraw(); }))
    , version_(QString::fromUtf8(BuildInfo::version))
    , build_(QString::fromUtf8(BuildInfo::build))
    , model_(new AccountListModel(this))
    , list_(new AccountListView) {
    model_->setAccounts(store_.readAccounts());

    // Every account row is as high as any other: measure one.
    const int accountHeight =
        AccountListCell(store_, runner_, {QStringLiteral("A"), QStringLiteral("A"), {}}, 0)
            .sizeHint()
            .height();
    const int addButtonHeight = std::unique_ptr<QWidget>(makeAddButton())->sizeHint().height();
    list_->setItemDelegate(new AccountRowDelegate(*model_, addButtonHeight,
                                                  QFontMetrics(largeTitleFont(font())).height(),
                                                  accountHeight, list_));
    list_->setModel(model_);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_, 0, 0);
    // Drawn over the list, in its lower right corner.
    QWidget* footer = makeFooter();
    layout->addWidget(footer, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    list_->setBottomSpace(footer->sizeHint().height());

    connect(list_, &AccountListView::rowsInViewChanged, this, &ContentView::updateRowWidgets);
    // The footer stays clear of the scroll bar.
    connect(list_, &AccountListView::rowsInViewChanged, footer, [this, footer] {
        const QScrollBar* bar = list_->verticalScrollBar();
        footer->layout()->setContentsMargins(6, 6, 6 + (bar->isVisible() ? bar->width() : 0), 6);
    });
    connect(list_, &AccountListView::moveRequested, this, &ContentView::moveRows);
}

QWidget* ContentView::makeFooter() {
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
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
    return footer;
}

QWidget* ContentView::makeAddButton() {
    auto* add = new PlainButton;
    add->setIcon(TintedIconEngine::icon(QStringLiteral("add"), TintedIconEngine::Tint::Primary));
    add->setIconSize({15, 15});
    add->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    add->setToolTip(tr("Add account"));
    add->setAccessibleName(tr("Add account"));
    connect(add, &QAbstractButton::clicked, this, &ContentView::openAddAccountSheet);
    return add;
}

void ContentView::moveAccount(const QList<int>& indexSet, int destination) {
    if (indexSet.isEmpty())
        return;
    const int source = *std::min_element(indexSet.cbegin(), indexSet.cend());
    QList<Account> accounts = store_.readAccounts();
    if (source < 0 || source >= accounts.size() || destination < 0 ||
        destination > accounts.size() || destination == source)
        return;
    // Taken out and put back in one write: a write without the record would also drop its
    // password from the credential store.
    accounts.move(source, destination > source ? destination - 1 : destination);
    if (const QString error = store_.writeAccounts(accounts); !error.isEmpty())
        WriteFailureAlert::show(this, tr("The new order of the accounts could not be saved."),
                                error);
}

void ContentView::moveRows(const QList<int>& rows, int destinationRow) {
    QList<int> indexSet;
    for (int row : rows) {
        if (model_->kind(row) == AccountListModel::Kind::Account)
            indexSet.append(AccountListModel::position(row));
    }
    // A drop above the first account lands at the top.
    const int destination =
        std::clamp(AccountListModel::position(destinationRow), 0, int(model_->accounts().size()));
    moveAccount(indexSet, destination);
}

void ContentView::scheduleRedraw() {
    // The notice comes before the change: read the list once the write is done.
    if (redrawScheduled_)
        return;
    redrawScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            redrawScheduled_ = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ContentView::redraw() {
    model_->setAccounts(store_.readAccounts());
    updateRowWidgets();
}

void ContentView::updateRowWidgets() {
    // Placing a widget lays the list out again, which lands here.
    if (updatingRowWidgets_)
        return;
    const QScopedValueRollback guard(updatingRowWidgets_, true);
    const auto [first, last] = list_->rowsInView();
    bool changed = false;

    // The list drops a row's widget with the row; drop those of rows scrolled out of view,
    // except one in use.
    std::erase_if(cells_, [&](const Cell& cell) {
        if (!cell.widget || !cell.index.isValid()) {
            changed = true;
            return true;
        }
        const int row = cell.index.row();
        const bool inUse = cell.widget->showEditAccountSheet() ||
                           cell.widget->isAncestorOf(QApplication::focusWidget());
        if ((row >= first && row <= last) || inUse)
            return false;
        list_->setIndexWidget(cell.index, nullptr);
        changed = true;
        return true;
    });
    for (const Cell& cell : cells_) {
        const int row = cell.index.row();
        cell.widget->setAccount(model_->account(row), AccountListModel::position(row));
    }

    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model_->index(row);
        if (list_->indexWidget(index))
            continue;
        switch (model_->kind(row)) {
        case AccountListModel::Kind::AddButton:
            list_->setIndexWidget(index, makeAddButton());
            break;
        case AccountListModel::Kind::EmptyMessage: {
            QLabel* message = secondaryLabel(tr("Please add an account"));
            message->setFont(largeTitleFont(font()));
            list_->setIndexWidget(index, message);
            break;
        }
        case AccountListModel::Kind::Account: {
            const Account& account = model_->account(row);
            auto* cell =
                new AccountListCell(store_, runner_, account, AccountListModel::position(row));
            cell->setShowPassword(model_->showPassword(account.account));
            connect(cell, &AccountListCell::showPasswordChanged, this, [this, cell](bool show) {
                model_->setShowPassword(cell->account().account, show);
            });
            list_->setIndexWidget(index, cell);
            cells_.push_back({cell, index});
            break;
        }
        }
        changed = true;
    }
    if (changed)
        chainFocusOrder();
}

void ContentView::chainFocusOrder() {
    std::sort(cells_.begin(), cells_.end(),
              [](const Cell& a, const Cell& b) { return a.index.row() < b.index.row(); });
    QList<QWidget*> order{list_};
    if (QWidget* add = list_->indexWidget(model_->index(0)))
        order.append(add);
    for (const Cell& cell : cells_)
        order.append(cell.widget->focusOrder());
    order.append(makerLink_);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void ContentView::openAddAccountSheet() {
    showAddAccountSheet_ = true;
    auto* form = new AddAccountView(store_);
    Sheet* sheet = Sheet::open(form, window());
    connect(sheet, &QDialog::finished, this, [this] { showAddAccountSheet_ = false; });
}

void ContentView::openMakerPage() {
    const QUrl address(QString::fromUtf8(BuildInfo::makerUrl), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty() ||
        (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")))
        return;
    QDesktopServices::openUrl(address);
}
