#include "AccountListView.h"

#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

AccountListView::AccountListView(QWidget* parent)
    : QListView(parent) {
    setSelectionMode(SingleSelection);
    setDragDropMode(InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // The list sets the range at several points of its layout: add the space after each.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &AccountListView::addBottomSpace);
}

std::pair<int, int> AccountListView::rowsInView() {
    executeDelayedItemsLayout();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    const QModelIndex top = indexAt(QPoint(0, 0));
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    return {top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : rows - 1};
}

void AccountListView::setBottomSpace(int bottomSpace) {
    bottomSpace_ = bottomSpace;
    addBottomSpace();
}

void AccountListView::addBottomSpace() {
    const int overflow = contentsSize().height() + bottomSpace_ - viewport()->height();
    if (overflow > verticalScrollBar()->maximum())
        verticalScrollBar()->setMaximum(overflow);
}

void AccountListView::startDrag(Qt::DropActions supportedActions) {
    const QModelIndexList rows = selectedIndexes();
    if (rows.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(rows));
    // The rows are widgets: show the first of them under the pointer.
    if (QWidget* row = indexWidget(rows.first())) {
        drag->setPixmap(row->grab());
        drag->setHotSpot(row->mapFromGlobal(QCursor::pos()));
    }
    // The drop itself rewrites the store; nothing is to be removed here afterwards.
    drag->exec(supportedActions, Qt::MoveAction);
}

void AccountListView::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QModelIndex target = indexAt(event->position().toPoint());
    int destinationRow = model()->rowCount(rootIndex());
    switch (dropIndicatorPosition()) {
    case AboveItem:
        destinationRow = target.row();
        break;
    case BelowItem:
    case OnItem:
        destinationRow = target.row() + 1;
        break;
    case OnViewport:
        break;
    }
    QList<int> rows;
    for (const QModelIndex& index : selectedIndexes())
        rows.append(index.row());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setState(NoState);
    viewport()->update();
    emit moveRequested(rows, destinationRow);
}

void AccountListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const int destinationRow =
            event->key() == Qt::Key_Up ? current.row() - 1 : current.row() + 2;
        if (destinationRow <= model()->rowCount(rootIndex()))
            emit moveRequested({current.row()}, destinationRow);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void AccountListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    emit rowsInViewChanged();
}

void AccountListView::updateGeometries() {
    QListView::updateGeometries();
    addBottomSpace();
    emit rowsInViewChanged();
}
