#pragma once

#include "Account.h"
#include "AccountListStore.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

// The account list in memory, one row per record in stored order, and the one way the
// application changes it. The credential store may take long, so each change is asked for and
// answered later: the changes wait in line, and each is computed, when its turn comes, on the
// list as the changes before it left it. A change builds the new list, writes it once through
// the store and, only once the write succeeded, tells the views exactly which rows it inserted,
// removed, moved or changed. A write made by anything else (another store on the same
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
    using Reply = std::function<void(Result)>;

    // Reads the stored list; its passwords are read once the event loop turns.
    explicit AccountList(AccountListStore& store, QObject* parent = nullptr);

    // The sentence telling the user that the stored list could not be read when this list was
    // made, and where a copy of it is kept; empty when it was read.
    QString unreadableListNotice() const { return unreadableListNotice_; }
    // Once the passwords are known: the sentence telling the user that passwords stored in the
    // list's text could not be written out of it; empty otherwise.
    QString unsavedConversionNotice() const { return unsavedConversionNotice_; }

    // False until the credential store has answered the first read: until then the records'
    // passwords are not known, which is not the same as empty. After it, a password the store
    // would not give (a locked keyring) reads as empty, and is never saved over.
    bool passwordsKnown() const { return passwordsKnown_; }
    // A change, or a read of the passwords, is under way or waits for its turn.
    bool isChanging() const { return changing_ || !waiting_.empty(); }
    // A change asked for is not written yet.
    bool hasUnsavedChanges() const { return unsavedChanges_ > 0; }

    qsizetype size() const { return accounts_.size(); }
    const Account& at(qsizetype position) const { return accounts_.at(position); }
    // As indexOfAccount(), on the current list.
    qsizetype indexOf(const QString& account, qsizetype preferred = -1);

    // Each change answers on the main thread, unless receiver is gone by then. Positions are
    // those of the list as it is when the change is asked for.

    // Appends the record, unless its account ID is in the list already.
    void addAccount(const Account& entered, QObject* receiver, Reply reply);
    // Replaces the record that carries selected's account ID (at remembered where several do)
    // with entered, or puts entered at remembered (kept within the list) when none does any
    // more. Refuses an account ID that another record carries. Asked for before the passwords
    // are known, an entered record with the empty password keeps the stored one.
    void saveAccount(const Account& selected, qsizetype remembered, const Account& entered,
                     QObject* receiver, Reply reply);
    // Removes the record at position. Writes nothing when an earlier change removed it; when a
    // write from elsewhere replaced the list, removes the record that carries its account ID.
    void deleteAccount(const Account& account, qsizetype position, QObject* receiver, Reply reply);
    // Moves the record at source to stand before the record now at destination (size() for the
    // end). Writes nothing when destination is source or out of range, or when an earlier change
    // removed either record or a write from elsewhere replaced the list; a destination just below
    // it writes the list unchanged.
    void moveAccount(qsizetype source, qsizetype destination, QObject* receiver, Reply reply);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // The passwords are known (passwordsKnown()); every row changed with them.
    void passwordsArrived();
    // The last change asked for is done (written, refused or failed).
    void changesFinished();

private:
    // A record as a change asked for it: the row it was in, told apart from every other row
    // of this list, until a write from elsewhere reloads the list.
    struct RowRef {
        quint64 key = 0;
        quint64 generation = 0;
    };
    RowRef refAt(qsizetype position) const;
    // Where the row stands now; -1 when it was removed, or the list was reloaded since.
    qsizetype find(const RowRef& row) const;
    // Every row gets a new key: no change asked for on the rows before refers to them.
    void renumberRows();

    // A change waits in line; its answer goes to the reply.
    void enqueue(std::function<void(Reply)> change, QObject* receiver, Reply reply);
    void readPasswordsInLine();
    // The job runs when the ones before it are done, and calls its argument when it is.
    void waitInLine(std::function<void(std::function<void()>)> job);
    void startNext();
    void readPasswords(Reply finished);
    void write(const QList<Account>& accounts, std::function<void(Result)> written);
    void markStale();
    // Takes in a write that did not come through this list.
    void reloadIfStale();

    AccountListStore& store_;
    QList<Account> accounts_;
    // One key per row, moving with it.
    QList<quint64> keys_;
    quint64 nextKey_ = 0;
    // No row reference made before the first numbering matches: RowRef{} is no row.
    quint64 generation_ = 0;
    QString unreadableListNotice_;
    QString unsavedConversionNotice_;
    AccountListStore::Registration registration_;
    bool passwordsKnown_ = false;
    // The last read of the passwords found some kept back (a locked or unreachable keyring).
    bool passwordsKeptBack_ = false;
    // A change is under way; the ones in waiting_ follow it in order.
    bool changing_ = false;
    qsizetype unsavedChanges_ = 0;
    std::deque<std::function<void()>> waiting_;
    bool stale_ = false;
};
