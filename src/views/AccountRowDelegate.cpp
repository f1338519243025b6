#include "AccountRowDelegate.h"

#include "AccountListModel.h"

#include <QPainter>

AccountRowDelegate::AccountRowDelegate(const AccountListModel& model, int addButtonHeight,
                                       int emptyMessageHeight, int accountHeight, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
    , addButtonHeight_(addButtonHeight)
    , emptyMessageHeight_(emptyMessageHeight)
    , accountHeight_(accountHeight) {}

QSize AccountRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // The width follows the view's; only the height counts. No model data is read here: the
    // view asks for every row at each layout.
    switch (model_.kind(index.row())) {
    case AccountListModel::Kind::AddButton:
        return {0, addButtonHeight_ + 2 * rowSpacing};
    case AccountListModel::Kind::EmptyMessage:
        return {0, emptyMessageHeight_ + 2 * rowSpacing};
    case AccountListModel::Kind::Account:
        break;
    }
    return {0, accountHeight_ + 2 * rowSpacing};
}

void AccountRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex&) const {
    // A light tint rather than the full highlight, so that the row's own colours stay readable.
    if (option.state & QStyle::State_Selected) {
        QColor tint = option.palette.color(QPalette::Highlight);
        tint.setAlphaF(option.state & QStyle::State_HasFocus ? 0.25 : 0.12);
        painter->fillRect(option.rect, tint);
    }
}

void AccountRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    editor->setGeometry(option.rect.adjusted(sideInset, rowSpacing, -sideInset, -rowSpacing));
}
