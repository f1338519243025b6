#pragma once

#include <QListView>

// The list of rows. Rows are dragged and dropped between one another (or moved with Ctrl+Up and
// Ctrl+Down); the view only reports the wish, the owner makes the change in the store.
class AccountListView : public QListView {
    Q_OBJECT
public:
    explicit AccountListView(QWidget* parent = nullptr);

    // The first and last row that the viewport shows, in part or in full.
    std::pair<int, int> rowsInView();
    // Empty space below the last row, so that it can be scrolled clear of what is drawn over
    // the bottom of the list.
    void setBottomSpace(int bottomSpace);

signals:
    // rows: the dragged rows; destinationRow: the row before which they were dropped.
    void moveRequested(const QList<int>& rows, int destinationRow);
    // The rows in view, or where they stand, may have changed.
    void rowsInViewChanged();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void addBottomSpace();

    int bottomSpace_ = 0;
};
