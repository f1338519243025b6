#pragma once

#include "Account.h"
#include "AccountListStore.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The account list in memory, one row per record in stored order, and the one way the
// application changes it. Each change is one operation: it builds the new list, writes it once
// through the store and, only once the write succeeded, tells the views exactly which rows it
// inserted, removed, moved or changed. A write made by anything else (another store on the same
// preferences) reloads the whole list.
class AccountList : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY(AccountList)
public:
    struct Result {
        enum class Status { Done, Duplicate, WriteFailed };
        Status status = Status::Done;
        // Why the write failed, for the user.
        QString reason;
    };

    // Reads the stored list.
    explicit AccountList(AccountListStore& store, QObject* parent = nullptr);

    // The sentence telling the user that the stored list could not be read when this list was
    // made, and where a copy of it is kept; empty when it was read.
    QString unreadableListNotice() const { return unreadableListNotice_; }
    // The sentence telling the user that passwords stored in the list's text could not be
    // written out of it when this list was made; empty otherwise.
    QString unsavedConversionNotice() const { return unsavedConversionNotice_; }

    qsizetype size() const { return accounts_.size(); }
    const Account& at(qsizetype position) const { return accounts_.at(position); }
    // As indexOfAccount(), on the current list.
    qsizetype indexOf(const QString& account, qsizetype preferred = -1);

    // Appends the record, unless its account ID is in the list already.
    Result addAccount(const Account& entered);
    // Replaces the record that carries selected's account ID (at remembered where several do)
    // with entered, or puts entered at remembered (kept within the list) when none does any
    // more. Refuses an account ID that another record carries.
    Result saveAccount(const Account& selected, qsizetype remembered, const Account& entered);
    // Removes the record at position, or the one that carries its account ID should it have
    // moved; writes the list also when no record carries it any more.
    Result deleteAccount(const Account& account, qsizetype position);
    // Moves the record at source to stand before the record now at destination (size() for the
    // end). Writes nothing when destination is source or out of range; a destination just
    // below it writes the list unchanged.
    Result moveAccount(qsizetype source, qsizetype destination);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    Result write(const QList<Account>& accounts);
    void markStale();
    // Takes in a write that did not come through this list.
    void reloadIfStale();

    AccountListStore& store_;
    QList<Account> accounts_;
    QString unreadableListNotice_;
    QString unsavedConversionNotice_;
    AccountListStore::Registration registration_;
    bool writing_ = false;
    bool stale_ = false;
};
