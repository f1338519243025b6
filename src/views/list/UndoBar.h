#pragma once

#include "AccountList.h"

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;
class QTimer;

// The offer to bring back what was just deleted: a bar that names the account, with "Undo"
// (and Ctrl+Z, the platform's undo, while it shows). Each deletion is offered for a few seconds;
// the bar shows the latest, and undoing brings them back latest first. A deletion no longer
// offered is released: its password leaves the credential store (or, when the application ends
// first, at its next start).
class UndoBar : public QFrame {
    Q_OBJECT
public:
    explicit UndoBar(AccountList& accounts, QWidget* parent = nullptr);

    void offer(const AccountList::Removed& removed);
    // Brings back the latest deletion offered.
    void undo();

    static constexpr int offerMilliseconds = 10000;

signals:
    // A deletion came back: the row stands at position again. hadFocus: Undo was pressed with
    // the keyboard focus on it.
    void restored(qsizetype position, bool hadFocus);

private:
    struct Offer {
        AccountList::Removed removed;
        QTimer* timer;
    };
    void expire(QTimer* timer);
    void showLatest();

    AccountList& accounts_;
    QList<Offer> offers_;
    QLabel* text_;
    QPushButton* undo_;
};
