#pragma once

#include "AccountListTransaction.h"
#include "AccountRow.h"
#include "SerialWorker.h"
#include "WriteFailure.h"

#include <QAbstractListModel>
#include <QDeadlineTimer>
#include <QList>
#include <QSemaphore>
#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class AccountListStore;
class ChangeTicket;
class CredentialStore;

// The account list in memory, one row per record in stored order, and the one way the
// application changes it. The credential store may take long, so this is the one place that
// hands work to another thread: each change goes, in the order asked, to one worker, which
// computes it on the list as the changes before it left it and stores it
// (AccountListTransaction); its answer comes back here, on the thread that asked, and only then
// do the rows change. The first jobs of the worker read the stored list, then its passwords.
class AccountList : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY(AccountList)
public:
    // A row that a delete removed, and where it stood.
    struct Removed {
        AccountRow row;
        qsizetype position = -1;
    };
    struct Result {
        enum class Status { Done, Duplicate, Failed };
        Status status = Status::Done;
        // What failed, when it did.
        WriteFailure failure;
        // The row a delete removed.
        std::optional<Removed> removed;
    };
    using Reply = std::function<void(const Result&)>;

    // Reads the stored list on the worker, and its passwords once the event loop turns: the list
    // starts empty, and its rows come with listArrived().
    AccountList(AccountListStore& store, CredentialStore& credentials, QObject* parent = nullptr);
    ~AccountList() override;

    // The main window's frame, saved with the list's preferences: the worker reads it first,
    // and this waits for it.
    QByteArray savedWindowFrame();
    // The stored list has been read, and the rows are its records.
    bool listRead() const { return listRead_; }
    // Once the list is read: its stored text could not be read. The list is empty, and the text
    // is kept in a copy (keptCopy(), empty when none could be made) or else left in place.
    bool storedListUnreadable() const { return unreadable_; }
    QString keptCopy() const { return keptCopy_; }
    // Once the passwords are read: why passwords that the stored text still carries could not be
    // written out of it.
    const std::optional<WriteFailure>& conversionFailure() const { return conversionFailure_; }

    // The first read of the passwords has answered.
    bool passwordsRead() const { return passwordsRead_; }
    // A change asked for is neither written, refused, failed nor abandoned yet.
    bool hasUnsavedChanges() const { return !unfinished_.isEmpty(); }
    // Such a change can no longer be given up: its text is being written.
    bool changeTakingEffect() const;
    // The credential store still works for this list (a change, a read, a removal).
    bool isWorking() const { return !worker_.isIdle(); }

    qsizetype size() const { return rows_.size(); }
    const AccountRow& at(qsizetype position) const { return rows_.at(position); }
    // Where the row with the key stands; -1 when it is gone.
    qsizetype position(quint64 key) const;
    // The first row that carries the account ID; -1 when none does.
    qsizetype indexOf(const QString& account) const;

    // Each change answers on this list's thread, unless the receiver is gone by then.

    // Appends the record, unless its account ID is in the list already.
    std::shared_ptr<ChangeTicket> addAccount(const Account& entered, QObject* receiver,
                                             Reply reply);
    // Replaces the record of the row with entered, or puts entered at remembered (kept within the
    // list) when an earlier change removed the row. Refuses an account ID that another record
    // carries. An empty password, asked for while the row's password is not known, leaves the
    // password as it is.
    std::shared_ptr<ChangeTicket> saveAccount(quint64 key, qsizetype remembered,
                                              const Account& entered, QObject* receiver,
                                              Reply reply);
    // Removes the row; writes nothing when an earlier change removed it. Its password stays in
    // the credential store until release(), so that restore() can bring it back whole; a start
    // removes what the end of the process left.
    void deleteAccount(quint64 key, QObject* receiver, Reply reply);
    // Puts a deleted row back where it stood (kept within the list), with its password, unless
    // its account ID is in the list again.
    void restore(const Removed& removed, QObject* receiver, Reply reply);
    // The deleted row can no longer come back: its password leaves the credential store.
    void release(const Removed& removed);
    // Moves the record at source to stand before the record now at destination (size() for the
    // end). Writes nothing when destination is source or out of range, or when an earlier change
    // removed either record; a destination just below it writes the list unchanged.
    void moveAccount(qsizetype source, qsizetype destination, QObject* receiver, Reply reply);
    // Moves the row by offset places, counted on the list as the changes before it leave it:
    // one keyboard move after another each take effect. Writes nothing at either end.
    void moveAccountBy(quint64 key, qsizetype offset, QObject* receiver, Reply reply);
    // Saves the main window's frame with the list's preferences, after the changes asked for
    // before it.
    void saveWindowFrame(const QByteArray& frame);
    // Gives a change up: it answers nothing, and what is stored stays as it was before it.
    // False when it has taken effect already; its answer then comes. A change is finished once,
    // by its answer or by being given up, whichever comes first.
    bool abandon(const std::shared_ptr<ChangeTicket>& change);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // The stored list was read; the rows are its records, their passwords not read yet.
    void listArrived();
    // The first read of the passwords answered; the rows show them.
    void passwordsArrived();
    // The last change asked for is done (written, refused, failed or abandoned).
    void changesFinished();

private:
    // A change as the worker computes it from the stored rows: the rows to store, none when
    // nothing is to be written, or a refusal.
    struct Edit {
        Result::Status refusal = Result::Status::Done;
        std::optional<AccountRows> rows;
        std::optional<Removed> removed;
    };
    using Editor = std::function<Edit(const AccountRows&)>;
    struct Answer {
        Result result;
        // The rows as stored afterwards, when they changed.
        std::optional<AccountRows> rows;
    };
    struct ListRead {
        AccountRows rows;
        bool unreadable = false;
        QString keptCopy;
    };
    struct PasswordsRead {
        AccountRows rows;
        std::optional<WriteFailure> conversionFailure;
    };

    std::shared_ptr<ChangeTicket> change(Editor editor, QObject* receiver, Reply reply);
    void finish(const std::shared_ptr<ChangeTicket>& change);
    // On the worker.
    ListRead readList();
    PasswordsRead readPasswords();
    Answer store(const Editor& editor, ChangeTicket& ticket);
    void readKeptBackPasswords();
    // Puts a slice of the pending removals in line, unless one waits there already.
    void scheduleRemovals();
    void removePendingItems();
    // When the credential store announces that passwords kept back may be readable.
    void readKeptBackAgain();
    // Makes the rows these, telling the views exactly which rows left, moved, came or changed.
    void adopt(const AccountRows& after);

    AccountListStore& store_;
    CredentialStore& credentials_;
    AccountRows rows_;
    // Rows are made on both threads.
    std::atomic<quint64> nextKey_ = 1;
    std::promise<QByteArray> frameRead_;
    std::shared_future<QByteArray> savedFrame_ = frameRead_.get_future().share();
    bool listRead_ = false;
    bool unreadable_ = false;
    QString keptCopy_;
    std::optional<WriteFailure> conversionFailure_;
    bool passwordsRead_ = false;
    QList<std::shared_ptr<ChangeTicket>> unfinished_;
    // A read of the kept-back passwords waits for the worker: announcements meanwhile need no
    // other.
    std::atomic<bool> keptBackReadWaiting_ = false;

    // Only the worker touches these, once this list is made.
    StoredAccounts stored_;
    bool storedTextUnreadable_ = false;
    // Deleted account IDs whose passwords wait for release().
    QSet<QString> held_;
    // When the progress of the removals is next written down.
    QDeadlineTimer recordRemovals_;
    std::atomic<bool> removalsScheduled_ = false;
    // Opened once the event loop turns: the keyring's work on a bulk read keeps the processors
    // busy, and would slow the building of the window that shows the list.
    QSemaphore startGate_;
    std::atomic<bool> closing_ = false;
    // Last, so that it is destroyed first: it waits for its jobs, which use the members above.
    SerialWorker worker_;
};
