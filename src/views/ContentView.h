#pragma once

#include "AccountListStore.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <vector>

class AccountListCell;
class AccountListModel;
class AccountListView;
class Vessoran;

// The whole content of the main window: the add button, the accounts in stored order (or a
// message while there are none), reordering by drag, and the footer credit.
class ContentView : public QWidget {
    Q_OBJECT
public:
    ContentView(AccountListStore& store, Vessoran& runner, QWidget* parent = nullptr);

    // Moves the record at the lowest position of indexSet to destination, which counts the
    // positions before the move (0 to the number of accounts). One write, none when the record
    // would land where it stands.
    void moveAccount(const QList<int>& indexSet, int destination);

    QSize sizeHint() const override { return {400, 200}; }
    QSize minimumSizeHint() const override { return {300, 200}; }

private:
    QWidget* makeFooter();
    QWidget* makeAddButton();
    void scheduleRedraw();
    void redraw();
    // Real row widgets exist only for the rows in view.
    void updateRowWidgets();
    void chainFocusOrder();
    void moveRows(const QList<int>& rows, int destinationRow);
    void openAddAccountSheet();
    void openMakerPage();

    AccountListStore& store_;
    Vessoran& runner_;
    AccountListStore::Registration registration_;
    bool redrawScheduled_ = false;
    bool showAddAccountSheet_ = false;
    const QString version_;
    const QString build_;

    AccountListModel* model_;
    AccountListView* list_;
    QWidget* makerLink_ = nullptr;
    struct Cell {
        QPointer<AccountListCell> widget;
        QPersistentModelIndex index;
    };
    std::vector<Cell> cells_;
    bool updatingRowWidgets_ = false;
};
