/*
 * Shows the account model as a scrolling column, with widgets only for the rows in view or in use.
 * Scrolling and changes to the number or order of rows end in layoutRows(), which returns cells
 * that scrolled out to a pool, at position -1, and binds spare ones to the rows that came in. What
 * must outlive a cell's binding is kept here: the current row by key, the revealed passwords by
 * canonical account ID. Focus, menu and key events of the cells come through eventFilter(); a drop
 * only emits moveRequested, and the cells are renumbered when the model reports the move.
 */
#include "AccountListView.h"

#include "AccountList.h"
#include "AccountListCell.h"
#include "AccountRowMenu.h"
#include "ElidedLabel.h"
#include "PlainButton.h"
#include "SecretClipboard.h"
#include "TintedIconEngine.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>

namespace {

// Space above and below each row, and on its sides.
constexpr int rowSpacing = 6;
constexpr int sideInset = 8;

QFont largeTitleFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 26 / 13);
    return font;
}

} // namespace

AccountListView::AccountListView(AccountList& accounts, Vessoran& runner,
                                 SecretClipboard& clipboard, QWidget* parent)
    : QScrollArea(parent)
    , accounts_(accounts)
    , runner_(runner)
    , content_(new QWidget)
    , addButton_(new PlainButton(content_))
    , emptyMessage_(new ElidedLabel(tr("Please add an account"), content_))
    , dropIndicator_(new QWidget(content_))
    , clipboard_(clipboard) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The controls take the focus, not the list around them.
    setFocusPolicy(Qt::NoFocus);
    // Drag events arrive at the viewport; QAbstractScrollArea passes them on to the drag handlers
    // of this class.
    viewport()->setAcceptDrops(true);
    // A list's background, as item views have it.
    viewport()->setBackgroundRole(QPalette::Base);
    content_->setBackgroundRole(QPalette::Base);

    addButton_->setIcon(
        TintedIconEngine::icon(QStringLiteral("add"), TintedIconEngine::Tint::Primary));
    addButton_->setIconSize({15, 15});
    addButton_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addButton_->setToolTip(tr("Add account"));
    addButton_->setAccessibleName(tr("Add account"));
    connect(addButton_, &QAbstractButton::clicked, this, &AccountListView::addAccountRequested);
    // Typing there finds a row too.
    addButton_->installEventFilter(this);
    // rowsTop() builds on this height, so it has to be set before the first fitContent().
    addButtonHeight_ =
        std::max(addButton_->sizeHint().height(), PlainButton::minimumTarget.height());

    emptyMessage_->setFont(largeTitleFont(font()));
    emptyMessage_->setForegroundRole(QPalette::PlaceholderText);

    dropIndicator_->setBackgroundRole(QPalette::Highlight);
    dropIndicator_->setAutoFillBackground(true);
    dropIndicator_->hide();

    // The scroll area owns content_ from here on. It is not set to resize its widget, so
    // fitContent() has to give content_ its size.
    setWidget(content_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &AccountListView::layoutRows);
    // The cells are renumbered before the layout: layoutRows() finds them by position, and would
    // take a cell with an old number for the row that now stands there.
    connect(&accounts_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                shiftRows(first, last - first + 1);
                fitContent();
            });
    // Handled before the removal, while the rows that go can still be read from the model.
    connect(&accounts_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { removeRows(first, last); });
    connect(&accounts_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // With rows 2 and 3 gone, a cell at 5 becomes 3. The cells of the removed rows are
                // at -1 already, put there by removeRows().
                shiftRows(last + 1, -(last - first + 1));
                forgetRevealed();
                fitContent();
                // The row that took the place of a deleted one, in view with its focus.
                if (AccountListCell* cell = cellContaining(QApplication::focusWidget()))
                    showRow(cell->position());
            });
    // Qt gives the destination as the row to insert before, counted as before the move, and
    // moveRow() expects that number. The end of the moved range is ignored: rows have to move one
    // at a time.
    connect(&accounts_, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                moveRow(from, to);
            });
    connect(&accounts_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                changeRows(topLeft.row(), bottomRight.row());
            });
    connect(&accounts_, &QAbstractItemModel::modelReset, this, &AccountListView::resetRows);
    fitContent();
}

AccountListView::~AccountListView() = default;

// Takes the height that is covered at the bottom of the viewport. It is added to the content, so
// that the last row can be scrolled clear of it.
void AccountListView::setBottomSpace(int bottomSpace) {
    bottomSpace_ = bottomSpace;
    fitContent();
}

int AccountListView::rowsTop() const {
    return addButtonHeight_ + 2 * rowSpacing;
}

// Measured on a temporary cell with sample text when first needed, then cached; 0 means not
// measured yet. One height for all rows lets a row's place be worked out from its number, without
// a cell.
int AccountListView::rowHeight() const {
    if (rowHeight_ == 0)
        rowHeight_ = AccountListCell(accounts_, runner_,
                                     {0, {QStringLiteral("A"), QStringLiteral("A"), {}}, {}, {}}, 0)
                         .sizeHint()
                         .height() +
                     2 * rowSpacing;
    return rowHeight_;
}

// In the coordinates of content_, less the spacing: if the rows start at 40 and are 60 high, row 2
// has the slot from 160 to 220, and its cell gets 48 pixels from 166 on.
QRect AccountListView::rowRect(qsizetype row) const {
    return {sideInset, rowsTop() + int(row) * rowHeight() + rowSpacing,
            content_->width() - 2 * sideInset, rowHeight() - 2 * rowSpacing};
}

void AccountListView::fitContent() {
    const int width = viewport()->width();
    const qsizetype rows = accounts_.size();
    // Not before the list is read, which may hold accounts. The message is measured only when it
    // shows: its large font is loaded for it alone.
    const bool empty = rows == 0 && accounts_.listRead();
    const int messageHeight = empty ? emptyMessage_->sizeHint().height() + 2 * rowSpacing : 0;
    content_->resize(width,
                     rowsTop() + (rows ? int(rows) * rowHeight() : messageHeight) + bottomSpace_);
    addButton_->setGeometry(sideInset, rowSpacing, width - 2 * sideInset, addButtonHeight_);
    if (empty)
        emptyMessage_->setGeometry(sideInset, rowsTop() + rowSpacing, width - 2 * sideInset,
                                   messageHeight - 2 * rowSpacing);
    emptyMessage_->setVisible(empty);
    // Called directly, since resizing the content need not change the scroll value and so may not
    // trigger a layout.
    layoutRows();
}

void AccountListView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitContent();
}

// Brings the cells into line with the scroll position and the model. Releasing comes before
// binding, so that the cells just freed serve the rows that came into view instead of new ones
// being made.
void AccountListView::layoutRows() {
    const int top = verticalScrollBar()->value() - rowsTop();
    const qsizetype rows = accounts_.size();
    qsizetype first = 0;
    qsizetype last = -1;
    // Without rows the range stays 0 to -1, which is empty for the binding loop.
    if (rows > 0) {
        // Example: scrolled to 170, with rows starting at 40 and 60 high, top is 130, and a
        // viewport of 300 shows rows 2 (130 / 60) to 7 (430 / 60). While the add button is in view
        // top can be negative, which clamps to row 0.
        first = std::clamp<qsizetype>(top / rowHeight(), 0, rows);
        last = std::min<qsizetype>((top + viewport()->height()) / rowHeight(), rows - 1);
    }

    const QWidget* focus = QApplication::focusWidget();
    for (AccountListCell* cell : std::as_const(cells_)) {
        const qsizetype row = cell->position();
        // Such a cell stays bound even out of view: releasing it would hide the widget that has
        // the focus, or close the form being filled in. isAncestorOf() also counts the cell
        // itself.
        const bool inUse = cell->isAncestorOf(focus) || cell->showEditAccountSheet();
        if (row >= 0 && (row < first || row > last) && !inUse)
            release(cell);
    }
    for (qsizetype row = first; row <= last; ++row) {
        // cellAt(-1) gives a spare cell, or null, for which bind() makes a new one.
        if (!cellAt(row))
            bind(cellAt(-1), row);
    }
    QList<AccountListCell*> shown;
    for (AccountListCell* cell : std::as_const(cells_)) {
        if (cell->position() >= 0) {
            cell->setGeometry(rowRect(cell->position()));
            shown.append(cell);
        }
    }
    // Assistive technology lists a widget's children in stacking order: keep it the rows' order.
    std::sort(shown.begin(), shown.end(),
              [](auto* a, auto* b) { return a->position() < b->position(); });
    const QObjectList& stacked = content_->children();
    // Raised only when out of order. Raising the cells one after another in row order leaves them
    // stacked in that order.
    if (!std::is_sorted(shown.cbegin(), shown.cend(), [&](auto* a, auto* b) {
            return stacked.indexOf(a) < stacked.indexOf(b);
        })) {
        for (AccountListCell* cell : std::as_const(shown))
            cell->raise();
    }
}

AccountListCell* AccountListView::cellAt(qsizetype row) const {
    for (AccountListCell* cell : cells_) {
        if (cell->position() == row)
            return cell;
    }
    return nullptr;
}

// Null when the widget is null or lies outside the rows. A released cell does not count, even if
// the widget is inside it.
AccountListCell* AccountListView::cellContaining(const QWidget* widget) const {
    for (AccountListCell* cell : cells_) {
        if (cell->position() >= 0 && cell->isAncestorOf(widget))
            return cell;
    }
    return nullptr;
}

// A released cell keeps the account it showed last, so its key counts only while it has a
// position.
AccountListCell* AccountListView::cellWithKey(quint64 key) const {
    for (AccountListCell* cell : cells_) {
        if (cell->position() >= 0 && cell->key() == key)
            return cell;
    }
    return nullptr;
}

// Key 0 stands for no current row. Keeping the key rather than a position lets the same account
// stay current through moves, and lets a row without a cell be current: bind() highlights it once
// it gets one.
void AccountListView::setCurrent(quint64 key) {
    if (key == currentKey_)
        return;
    if (AccountListCell* cell = cellWithKey(currentKey_))
        cell->setCurrent(false);
    currentKey_ = key;
    if (AccountListCell* cell = cellWithKey(currentKey_))
        cell->setCurrent(true);
}

qsizetype AccountListView::currentRow() const {
    return currentKey_ ? accounts_.position(currentKey_) : -1;
}

// Makes a cell show a row, creating the cell when given null. On a cell that already shows the row
// it brings in changed data.
void AccountListView::bind(AccountListCell* cell, qsizetype row) {
    if (!cell) {
        cell = new AccountListCell(accounts_, runner_, accounts_.at(row), row, content_);
        // Recorded by account ID, because this cell will show other accounts as the list scrolls.
        connect(cell, &AccountListCell::showPasswordChanged, this, [this, cell](bool show) {
            const QString id = canonicalAccountId(cell->account().account);
            if (show)
                revealed_.insert(id);
            else
                revealed_.remove(id);
        });
        connect(cell, &AccountListCell::deleted, this, &AccountListView::accountDeleted);
        cell->installEventFilter(this);
        for (QWidget* control : cell->controls())
            control->installEventFilter(this);
        cells_.append(cell);
    }
    // The row has to be set first: setShowPassword() can emit showPasswordChanged, whose handler
    // above reads the account from the cell. With the previous account still in place, that one's
    // entry in revealed_ would change.
    cell->setRow(accounts_.at(row), row);
    cell->setCurrent(currentKey_ != 0 && cell->key() == currentKey_);
    cell->setShowPassword(revealed_.contains(canonicalAccountId(cell->account().account)));
    cell->setGeometry(rowRect(row));
    cell->show();
}

// Returns the cell to the pool. The change of position makes setRow() close an open edit popover.
void AccountListView::release(AccountListCell* cell) {
    cell->hide();
    cell->setRow(cell->row(), -1);
}

// Scrolls no further than needed to show the whole row, and returns its cell, binding one if the
// row had none. The row must exist in the model.
AccountListCell* AccountListView::showRow(qsizetype row) {
    const QRect rect = rowRect(row);
    // The bottom of the viewport lies under what is drawn over the list.
    const int visibleHeight = viewport()->height() - bottomSpace_;
    QScrollBar* bar = verticalScrollBar();
    // Example: in a viewport of 300 with 40 covered, 260 are visible, so a row whose rectangle
    // ends at 500 scrolls the list to 500 + 6 - 260 = 246.
    if (rect.top() - rowSpacing < bar->value())
        bar->setValue(rect.top() - rowSpacing);
    else if (rect.bottom() + rowSpacing > bar->value() + visibleHeight)
        bar->setValue(rect.bottom() + rowSpacing - visibleHeight);
    // The scroll bar emits nothing when its value stays the same, yet the row may still lack a
    // cell.
    layoutRows();
    if (AccountListCell* cell = cellAt(row))
        return cell;
    // A viewport too small to show the row still gets it as a widget.
    bind(cellAt(-1), row);
    return cellAt(row);
}

QWidget* AccountListView::firstControl() const {
    return addButton_;
}

// The rows count as a single stop in the focus order: the current row, or the first one if none is
// current, which then becomes current.
QWidget* AccountListView::lastControl() {
    if (accounts_.size() == 0)
        return addButton_;
    const qsizetype row = std::max<qsizetype>(currentRow(), 0);
    setCurrent(accounts_.at(row).key);
    return showRow(row);
}

// Rows out of range are ignored. The focus change comes back through eventFilter() as a FocusIn,
// which by then finds the row current and in view.
void AccountListView::focusRow(qsizetype row) {
    if (row < 0 || row >= accounts_.size())
        return;
    setCurrent(accounts_.at(row).key);
    showRow(row)->setFocus(Qt::OtherFocusReason);
}

// Null means that the step leaves the list in that direction. The order is the add button, then
// the rows.
QWidget* AccountListView::controlAfter(QWidget* current, bool next) {
    if (current == addButton_)
        return next && accounts_.size() > 0 ? lastControl() : nullptr;
    // From the rows, one step leaves them.
    if (cellContaining(current))
        return next ? nullptr : addButton_;
    return nullptr;
}

// One less than fit, so that a row of the old page stays in sight: 260 visible pixels with rows 60
// high hold 4, so a page moves by 3. At least 1, or the page keys would not move at all in a small
// viewport.
qsizetype AccountListView::rowsPerPage() const {
    return std::max(1, (viewport()->height() - bottomSpace_) / rowHeight() - 1);
}

// Spare cells stay at -1, as the callers pass a first row of 0 or more.
void AccountListView::shiftRows(qsizetype first, qsizetype count) {
    for (AccountListCell* cell : std::as_const(cells_)) {
        if (cell->position() >= first)
            cell->setPosition(cell->position() + count);
    }
}

void AccountListView::removeRows(qsizetype first, qsizetype last) {
    // The IDs can't be read any more once the rows are gone, so the revealed ones are noted here
    // for forgetRevealed().
    leaving_.clear();
    for (qsizetype row = first; row <= last; ++row) {
        const QString id = canonicalAccountId(accounts_.at(row).record.account);
        if (revealed_.contains(id))
            leaving_.append(id);
    }
    // The row that takes the place of the current one (or the new last) becomes current, and
    // takes the focus from a row that goes: the row itself, never one of its controls, so that
    // no key meant for the row that went presses Login on another.
    const qsizetype current = currentRow();
    const AccountListCell* focused = cellContaining(QApplication::focusWidget());
    const bool focusLeaves = focused && focused->position() >= first && focused->position() <= last;
    if ((current >= first && current <= last) || focusLeaves) {
        // Numbered as before the removal: taking row 2 out of five picks 3, which shiftRows()
        // later turns into 2. Taking row 4, the last, picks 3, and taking all of them gives -1.
        const qsizetype neighbour = last + 1 < accounts_.size() ? last + 1 : first - 1;
        if (neighbour < 0) {
            setCurrent(0);
            if (focusLeaves)
                addButton_->setFocus(Qt::OtherFocusReason);
        } else if (focusLeaves) {
            focusRow(neighbour);
        } else {
            setCurrent(accounts_.at(neighbour).key);
        }
    }
    // Only after the focus has moved on: when a widget with the focus is hidden, Qt passes the
    // focus to the next one in its own order.
    for (qsizetype row = first; row <= last; ++row) {
        if (AccountListCell* cell = cellAt(row))
            release(cell);
    }
}

// Runs after the removal, because an ID stays revealed as long as a remaining row still has it.
void AccountListView::forgetRevealed() {
    for (const QString& id : std::as_const(leaving_)) {
        if (accounts_.indexOf(id) < 0)
            revealed_.remove(id);
    }
    leaving_.clear();
}

void AccountListView::moveRow(qsizetype from, qsizetype to) {
    // Moving row 1 to 4 lands it at 3, and rows 2 and 3 become 1 and 2. Moving row 3 to 1 lands it
    // at 1, and rows 1 and 2 become 2 and 3. Spare cells at -1 fit none of the cases below.
    const qsizetype landing = to > from ? to - 1 : to;
    for (AccountListCell* cell : std::as_const(cells_)) {
        const qsizetype row = cell->position();
        if (row == from)
            cell->setPosition(landing);
        else if (from < to && row > from && row < to)
            cell->setPosition(row - 1);
        else if (to < from && row >= to && row < from)
            cell->setPosition(row + 1);
    }
    layoutRows();
    // A row moved from the keyboard stays in view with its focus.
    if (AccountListCell* cell = cellContaining(QApplication::focusWidget())) {
        showRow(cell->position());
        ensureWidgetVisible(QApplication::focusWidget(), 0, rowSpacing);
    }
}

// Rows without a cell need nothing here: they are read from the model when they are bound.
void AccountListView::changeRows(qsizetype first, qsizetype last) {
    for (qsizetype row = first; row <= last; ++row) {
        if (AccountListCell* cell = cellAt(row))
            bind(cell, row);
    }
}

// Positions from before a reset mean nothing, so the bound cells all go back to the pool, even
// those in use, and fitContent() binds them afresh. The current row survives if its key is still
// in the list, a revealed password if its account ID is.
void AccountListView::resetRows() {
    for (AccountListCell* cell : std::as_const(cells_)) {
        if (cell->position() >= 0)
            release(cell);
    }
    if (accounts_.position(currentKey_) < 0)
        currentKey_ = 0;
    if (!revealed_.isEmpty()) {
        QSet<QString> kept;
        for (qsizetype row = 0; row < accounts_.size(); ++row) {
            if (const QString id = canonicalAccountId(accounts_.at(row).record.account);
                revealed_.contains(id))
                kept.insert(id);
        }
        revealed_ = kept;
    }
    fitContent();
}

// The gap that a drop would fill, from 0 to the number of rows. With rows 60 high, y = 130 lies 10
// into row 2 and gives 2, the gap before it; y = 155 lies 35 into it and gives 3, the gap after
// it.
qsizetype AccountListView::destinationAt(QPoint viewportPoint) const {
    const int y = content_->mapFrom(viewport(), viewportPoint).y() - rowsTop();
    if (y < 0)
        return 0;
    const qsizetype row = y / rowHeight();
    if (row >= accounts_.size())
        return accounts_.size();
    return y % rowHeight() < rowHeight() / 2 ? row : row + 1;
}

// A bar two pixels high, centred on the boundary between two rows. It is raised each time, because
// layoutRows() may have raised cells above it.
void AccountListView::showDropIndicator(qsizetype destination) {
    dropIndicator_->setGeometry(sideInset, rowsTop() + int(destination) * rowHeight() - 1,
                                content_->width() - 2 * sideInset, 2);
    dropIndicator_->raise();
    dropIndicator_->show();
}

void AccountListView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(AccountListCell::keyMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void AccountListView::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasFormat(AccountListCell::keyMimeType)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    showDropIndicator(destinationAt(event->position().toPoint()));
}

void AccountListView::dragLeaveEvent(QDragLeaveEvent*) {
    dropIndicator_->hide();
}

void AccountListView::dropEvent(QDropEvent* event) {
    dropIndicator_->hide();
    bool isNumber = false;
    const quint64 key =
        event->mimeData()->data(AccountListCell::keyMimeType).toULongLong(&isNumber);
    // Where the row stands now: a change asked for before the drag may have moved it, or taken
    // it away.
    const qsizetype source = isNumber ? accounts_.position(key) : -1;
    if (source < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The destination counts the dragged row as still in its place: row 2 dropped on itself gives
    // 2 or 3, the gaps on either side of it.
    emit moveRequested({int(source)}, int(destinationAt(event->position().toPoint())));
}

namespace {

// As the user thinks of a letter: without accents, in any case.
QString folded(const QString& text) {
    QString base;
    // Decomposition splits a letter from its accents, and the marks are then left out: "É" becomes
    // "E" and a mark, and ends as "e".
    for (const QChar character : text.normalized(QString::NormalizationForm_KD)) {
        if (character.category() != QChar::Mark_NonSpacing &&
            character.category() != QChar::Mark_SpacingCombining &&
            character.category() != QChar::Mark_Enclosing)
            base.append(character);
    }
    return base.toCaseFolded();
}

} // namespace

// Sees the events of the add button, the cells and their controls before they do; returning true
// keeps an event from them. For the add button cell is null, so it skips the row's cases and takes
// part in typing only.
bool AccountListView::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    AccountListCell* cell = widget ? cellContaining(widget) : nullptr;
    if (!cell && watched != addButton_)
        return QScrollArea::eventFilter(watched, event);
    switch (cell ? event->type() : QEvent::None) {
    case QEvent::FocusIn:
        // Whatever brings the focus into a row, a click included, makes that row current.
        setCurrent(cell->key());
        // Not under a click: the row would move away before the button is released.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            showRow(cell->position());
        return false;
    case QEvent::ContextMenu: {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        openMenu(cell, menu->reason() == QContextMenuEvent::Mouse
                           ? menu->globalPos()
                           : widget->mapToGlobal(QPoint(0, widget->height())));
        return true;
    }
    default:
        break;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The focus widget is passed, not the watched one: a key that a control ignores goes on to its
    // parent, the cell, and is filtered there again, though the focus is still on the control.
    if (cell && rowKey(cell, QApplication::focusWidget(), key))
        return true;
    const QString text = key->text();
    if (text.isEmpty() || !text.front().isPrint() ||
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // After a pause longer than the platform's input interval, the next letter begins a new
    // search.
    if (lastTyped_.isValid() && lastTyped_.elapsed() > QApplication::keyboardInputInterval())
        typed_.clear();
    // Space presses the focused button, unless it is part of what is being typed.
    if (typed_.isEmpty() && text.front().isSpace())
        return false;
    lastTyped_.start();
    return typeAhead(text);
}

// Returns true when the key is used up. Otherwise the key goes on to type-ahead, and if it is no
// text, to the widget itself.
bool AccountListView::rowKey(AccountListCell* cell, QWidget* focus, const QKeyEvent* key) {
    // Keypad keys carry this modifier, as do the arrow keys on macOS; here they count as plain
    // keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        openMenu(cell, focus->mapToGlobal(QPoint(0, focus->height())));
        return true;
    }
    // Leaves Ctrl+Up and Ctrl+Down to the cell's own shortcuts.
    if (modifiers != Qt::NoModifier)
        return false;
    const qsizetype row = cell->position();
    const qsizetype last = accounts_.size() - 1;
    const bool onRow = focus == cell;
    // Qt's own lists delete with Backspace on macOS, where the key is labelled delete.
#ifdef Q_OS_MACOS
    constexpr bool backspaceDeletes = true;
#else
    constexpr bool backspaceDeletes = false;
#endif
    switch (key->key()) {
    case Qt::Key_Up:
        focusRow(std::max<qsizetype>(row - 1, 0));
        return true;
    case Qt::Key_Down:
        focusRow(std::min(row + 1, last));
        return true;
    case Qt::Key_Home:
        focusRow(0);
        return true;
    case Qt::Key_End:
        focusRow(last);
        return true;
    case Qt::Key_PageUp:
        focusRow(std::max<qsizetype>(row - rowsPerPage(), 0));
        return true;
    case Qt::Key_PageDown:
        focusRow(std::min(row + rowsPerPage(), last));
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left: {
        // The row, then its controls that take the focus, left to right.
        QList<QWidget*> stops{cell};
        for (QWidget* control : cell->controls()) {
            if (control->isEnabled())
                stops.append(control);
        }
        // If the focus is on none of the stops, here is -1 and nothing moves. The key is used up
        // even at either end of the row, since a Qt button would otherwise move the focus by
        // itself on an arrow key.
        const qsizetype here = stops.indexOf(focus);
        const qsizetype next = here + (key->key() == Qt::Key_Right ? 1 : -1);
        if (here >= 0 && next >= 0 && next < stops.size())
            stops[next]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On a control, Return presses it.
        if (!onRow)
            return false;
        cell->toggleEditAccountSheet();
        return true;
    // Unlike Return, the delete keys act on the row even when one of its controls has the focus.
    case Qt::Key_Backspace:
        if (!backspaceDeletes)
            return false;
        cell->deleteAccount();
        return true;
    case Qt::Key_Delete:
        cell->deleteAccount();
        return true;
    default:
        return false;
    }
}

void AccountListView::openMenu(AccountListCell* cell, QPoint globalPosition) {
    // popup() returns while the menu is still open, so the menu can't be a local object; the list
    // is its parent.
    auto* menu = new AccountRowMenu(cell, clipboard_, accounts_.size(), this);
    menu->popup(globalPosition);
}

// Returns true even when nothing matches: passed on, the same key could reach the cell after its
// control and be added to the text twice. Without a match the focus stays where it is.
bool AccountListView::typeAhead(const QString& text) {
    typed_ += text;
    const QString wanted = folded(typed_);
    const auto matches = [&](qsizetype row) {
        const Account& record = accounts_.at(row).record;
        return folded(record.customName).startsWith(wanted) ||
               folded(record.account).startsWith(wanted);
    };
    const qsizetype here = currentRow();
    // A longer text that the row in focus still begins with keeps it; else the search goes on
    // from the next row, round to the top.
    const qsizetype rows = accounts_.size();
    // With row 2 of five current, a first "a" tries rows 3, 4, 0, 1 and 2. An "n" soon after looks
    // for "an", starting with the row that is current by then. Without a current row, here is -1
    // and a new search starts at 0.
    const qsizetype start = typed_.size() > text.size() && here >= 0 ? here : here + 1;
    for (qsizetype step = 0; step < rows; ++step) {
        const qsizetype row = (start + step) % rows;
        if (matches(row)) {
            focusRow(row);
            return true;
        }
    }
    return true;
}
