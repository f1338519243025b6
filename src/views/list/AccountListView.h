#pragma once

#include "AccountList.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QSet>

#include <memory>

class AccountListCell;
class PlainButton;
class QKeyEvent;
class QLabel;
class SecretClipboard;
class Vessoran;

// The scrolling part of the main window: the add button, then one row per account in stored
// order, or a message while there are none. Every row is as high as any other, so only the
// rows in view are widgets and the rest of the list is empty space of the right height; a row
// in use (it holds the keyboard focus or its edit popover is open) stays a widget out of view.
// Rows are dropped between one another to reorder them.
//
// The rows are one stop of the keyboard order, at the current row, as in a platform's list:
// Up, Down, Home, End, Page Up and Page Down move it; Right and Left go through the current
// row's own controls; Return opens its edit form, Delete (and Backspace on macOS) deletes it;
// the Menu key, Shift+F10 or a right click opens its context menu. Typing makes the next row
// whose name or account ID begins with what was typed the current one. The current row and the
// focus are kept clear of what is drawn over the bottom of the list.
class AccountListView : public QScrollArea {
    Q_OBJECT
public:
    AccountListView(AccountList& accounts, Vessoran& runner, SecretClipboard& clipboard,
                    QWidget* parent = nullptr);
    ~AccountListView() override;

    // Empty space below the last row, so that it can be scrolled clear of what is drawn over
    // the bottom of the list.
    void setBottomSpace(int bottomSpace);

    // Keyboard order: the add button, then the current row. The control that Tab (next) or
    // Shift+Tab moves to from current, brought into view; nullptr when the focus leaves the list.
    QWidget* controlAfter(QWidget* current, bool next);
    QWidget* firstControl() const;
    // The current row (the first, when none is), brought into view; the add button while the
    // list is empty.
    QWidget* lastControl();
    // Where the current row stands; -1 when there is none.
    qsizetype currentRow() const;
    // Makes the row current, brings it into view and gives it the focus.
    void focusRow(qsizetype row);

    // Where a drop at this point of the viewport puts the dragged row: the position it takes
    // in the list as it stands before the move (0 to the number of accounts).
    qsizetype destinationAt(QPoint viewportPoint) const;

signals:
    void addAccountRequested();
    // rows: the positions of the rows to move; destination: where they go, counted in the list
    // before the move.
    void moveRequested(const QList<int>& rows, int destination);
    void accountDeleted(const AccountList::Removed& removed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int rowsTop() const;
    // Every row is as high as any other: measured on a sample row the first time a row is placed,
    // so that a start with no accounts neither builds the row nor loads its fonts.
    int rowHeight() const;
    QRect rowRect(qsizetype row) const;
    // Brings the row into view and gives it a widget.
    AccountListCell* showRow(qsizetype row);
    // Matches the row widgets to the rows in view and places them.
    void layoutRows();
    AccountListCell* cellAt(qsizetype row) const;
    AccountListCell* cellContaining(const QWidget* widget) const;
    AccountListCell* cellWithKey(quint64 key) const;
    void setCurrent(quint64 key);
    // The keys of the list, for the row that holds the focus, or one of whose controls does;
    // false when not taken.
    bool rowKey(AccountListCell* cell, QWidget* focus, const QKeyEvent* key);
    // How many rows a page key moves: those that show at once, clear of the footer.
    qsizetype rowsPerPage() const;
    void openMenu(AccountListCell* cell, QPoint globalPosition);
    // Gives the row widget back, for another row to use.
    void release(AccountListCell* cell);
    void bind(AccountListCell* cell, qsizetype row);
    // The rows were inserted at first (count > 0) or removed from there (count < 0).
    void shiftRows(qsizetype first, qsizetype count);
    void removeRows(qsizetype first, qsizetype last);
    void forgetRevealed();
    void moveRow(qsizetype from, qsizetype to);
    void changeRows(qsizetype first, qsizetype last);
    void resetRows();
    void fitContent();
    void showDropIndicator(qsizetype destination);
    // Finds the row for what was typed so far, the key's text added.
    bool typeAhead(const QString& text);

    AccountList& accounts_;
    Vessoran& runner_;
    QWidget* content_;
    PlainButton* addButton_;
    QLabel* emptyMessage_;
    QWidget* dropIndicator_;
    int addButtonHeight_;
    mutable int rowHeight_ = 0;
    int bottomSpace_ = 0;
    QList<AccountListCell*> cells_;
    // The key of the current row; 0 (no row's key) when none is.
    quint64 currentKey_ = 0;
    SecretClipboard& clipboard_;
    // Account IDs (canonical) whose rows show their password: kept while the ID is in the list.
    QSet<QString> revealed_;
    // Revealed IDs of rows being removed: forgotten unless another row carries them.
    QStringList leaving_;
    // What was typed to find a row, and when, so that a pause starts a new search.
    QString typed_;
    QElapsedTimer lastTyped_;
};
