#pragma once

#include "Account.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

// The rows of the account list: the add button first, then either the empty-list message or one
// row per record in stored order. It mirrors the list as last read so that the view can tell,
// row by row, what a change did; every change still goes through the store.
class AccountListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { AddButton, EmptyMessage, Account };
    static constexpr int firstAccountRow = 1;

    explicit AccountListModel(QObject* parent = nullptr);

    // Brings the rows in line with a freshly read list. Rows are told apart by account ID, so a
    // change inserts, removes, moves or updates only the rows it concerns.
    void setAccounts(QList<Account> accounts);
    const QList<Account>& accounts() const { return accounts_; }

    Kind kind(int row) const;
    // The record of an account row and its position in the stored list.
    const Account& account(int row) const { return accounts_.at(row - firstAccountRow); }
    static int position(int row) { return row - firstAccountRow; }

    // Whether the row of this account ID shows its password; kept while the ID stays in the list.
    bool showPassword(const QString& accountId) const;
    void setShowPassword(const QString& accountId, bool showPassword);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    QList<Account> accounts_;
    bool showEmptyMessage_ = true;
    QSet<QString> revealed_;
};
