#pragma once

#include <QMenu>
#include <QPointer>

class AccountListCell;
class SecretClipboard;

// The context menu of a row: copy its account ID or password, and every action of the row.
// It acts on the row it was opened for: should the cell show another row by the time an entry
// is chosen (a change asked for earlier landed meanwhile), the entry does nothing.
class AccountRowMenu : public QMenu {
    Q_OBJECT
public:
    // rows: how many rows the list has, for the moves that the row's place allows.
    AccountRowMenu(AccountListCell* cell, SecretClipboard& clipboard, qsizetype rows,
                   QWidget* parent = nullptr);

private:
    // The cell, while it still shows the row the menu was opened for.
    AccountListCell* cell() const;
    QAction* addEntry(const QString& text, const std::function<void(AccountListCell&)>& act);

    QPointer<AccountListCell> cell_;
    const quint64 key_;
};
