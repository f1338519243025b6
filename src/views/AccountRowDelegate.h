#pragma once

#include <QStyledItemDelegate>

class AccountListModel;

// Sizes and places the rows of the account list; the rows draw themselves as widgets, so it
// paints only the selection behind them.
class AccountRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowSpacing = 6;
    static constexpr int sideInset = 8;

    // The heights of the add button, the empty-list message and an account row's content.
    AccountRowDelegate(const AccountListModel& model, int addButtonHeight, int emptyMessageHeight,
                       int accountHeight, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    const AccountListModel& model_;
    int addButtonHeight_;
    int emptyMessageHeight_;
    int accountHeight_;
};
