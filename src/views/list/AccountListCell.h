#pragma once

#include "AccountList.h"

#include <QPointer>
#include <QWidget>

class AccountList;
class PlainButton;
class Popover;
class QLabel;
class QMimeData;
class QPushButton;
class SecretClipboard;
class Vessoran;

// One row of the account list: the record's name, account ID and masked password, with Login,
// Edit and delete. The row itself takes the focus, as a list's current item does, and shows in
// the palette's highlight colours while it is the list's current row. Ctrl+Up and Ctrl+Down move
// the row; dragging it starts a move that the list completes where it is dropped.
class AccountListCell : public QWidget {
    Q_OBJECT
public:
    // The type of the drag's data: the row's key, as decimal text. Not its position: a change
    // asked for earlier may move the rows while the drag goes on.
    static const QString keyMimeType;

    // position: where the row stands in the list, or -1 when the cell shows no row.
    AccountListCell(AccountList& accounts, Vessoran& runner, const AccountRow& shown,
                    qsizetype position, QWidget* parent = nullptr);

    const AccountRow& row() const { return row_; }
    const Account& account() const { return row_.record; }
    quint64 key() const { return row_.key; }
    qsizetype position() const { return position_; }
    // Shows another row, or the same one after a change; an open edit popover closes when the
    // cell shows another row.
    void setRow(const AccountRow& row, qsizetype position);
    // The record moved along with others: the row still shows it.
    void setPosition(qsizetype position) { position_ = position; }

    bool showPassword() const { return showPassword_; }
    void setShowPassword(bool showPassword);
    bool showEditAccountSheet() const { return showEditAccountSheet_; }
    bool isCurrent() const { return current_; }
    void setCurrent(bool current);

    // The row's controls in keyboard order.
    QList<QWidget*> controls() const;
    // What a drag of this row carries.
    QMimeData* dragData() const;

    void togglePassword();
    // The password as the keyring holds it now, onto the clipboard as a secret.
    void copyPassword(SecretClipboard& clipboard);
    void toggleEditAccountSheet();
    // Signs the App Store in to the row's account, unless a sign-in runs already.
    void login();
    void deleteAccount();
    void moveUp();
    void moveDown();

signals:
    void showPasswordChanged(bool showPassword);
    void deleted(const AccountList::Removed& removed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void moveBy(qsizetype offset);
    void showAccount();
    void showLogin();
    void showPasswordText();
    // The row as the drag shows it: lightly, over what lies beneath.
    QPixmap dragPixmap();

    AccountList& accounts_;
    Vessoran& runner_;
    AccountRow row_;
    qsizetype position_;
    bool showPassword_ = false;
    bool showEditAccountSheet_ = false;
    bool current_ = false;
    QPointer<Popover> popover_;
    QPoint pressedAt_;

    QLabel* customName_;
    QLabel* accountId_;
    PlainButton* password_;
    QPushButton* edit_;
    QPushButton* login_;
    PlainButton* delete_;
};
