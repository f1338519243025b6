#pragma once

#include <QWidget>

class AccountList;
class AccountListView;
class SecretClipboard;
class UndoBar;
class Vessoran;

// The whole content of the main window: the add button, the accounts in stored order (or a
// message while there are none), reordering by drag, and the footer credit.
class ContentView : public QWidget {
    Q_OBJECT
public:
    // clipboard: what the rows copy to, which outlives the window (the application clears it on
    // the way out).
    ContentView(AccountList& accounts, Vessoran& runner, SecretClipboard& clipboard,
                QWidget* parent = nullptr);

    // Moves the record at the lowest position of indexSet to destination, which counts the
    // positions before the move (0 to the number of accounts). One write, none when the
    // destination is the record's own position.
    void moveAccount(const QList<int>& indexSet, int destination);

    QSize sizeHint() const override { return {400, 200}; }
    QSize minimumSizeHint() const override { return {300, 200}; }

protected:
    // Tab goes through the list, then to the maker link, and round again.
    bool focusNextPrevChild(bool next) override;
    // Return presses the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeFooter();
    void openAddAccountSheet();
    void openMakerPage();

    AccountList& accounts_;
    bool showAddAccountSheet_ = false;
    const QString version_;
    const QString build_;

    AccountListView* list_;
    UndoBar* undoBar_;
    QWidget* makerLink_ = nullptr;
};
