#pragma once

#include "AccountListTransaction.h"
#include "AccountRow.h"
#include "ListEdits.h"
#include "PendingRemovals.h"
#include "SerialWorker.h"
#include "WriteFailure.h"

#include <QAbstractListModel>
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
// hands work to another thread: each change is one of the list's edits (ListEdits), which goes,
// in the order asked, to one worker, which computes it on the list as the changes before it left
// it and stores it (AccountListTransaction); its answer comes back here, on the thread that
// asked, and only then do the rows change. The first jobs of the worker read the stored list,
// then its passwords.
class AccountList : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY(AccountList)
public:
    using Removed = ListEdits::Removed;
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
    // Once the passwords are read: where a record of the passwords still to remove that could not
    // be read was moved (its readable IDs are kept); empty when it could be read.
    QString removalRecordKeptAside() const { return removalRecordKeptAside_; }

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

    std::shared_ptr<ChangeTicket> addAccount(const Account& entered, QObject* receiver,
                                             Reply reply);
    // An empty password leaves the row's password as the credential store holds it.
    std::shared_ptr<ChangeTicket> saveAccount(quint64 key, qsizetype remembered,
                                              const Account& entered, QObject* receiver,
                                              Reply reply);
    // The row's password stays in the credential store until release(), so that restore() can
    // bring the row back; a start removes what the end of the process left.
    void deleteAccount(quint64 key, QObject* receiver, Reply reply);
    // Puts a deleted row back where it stood, with the password the credential store holds.
    void restore(const Removed& removed, QObject* receiver, Reply reply);
    // The deleted row can no longer come back: its password leaves the credential store.
    void release(const Removed& removed);
    // Moves the row to stand before the row with beforeKey (0: last).
    void moveAccount(quint64 key, quint64 beforeKey, QObject* receiver, Reply reply);
    // What a move of the row offset places up or down passes as beforeKey, counted on the list
    // as the changes asked for will leave it, so that one move asked after another each take
    // effect; none where the row can't go so far.
    std::optional<quint64> beforeKeyFor(quint64 key, qsizetype offset) const;
    // Reads the row's password as the credential store holds it now, after the changes asked
    // for before; the row shows it, and the answer is the row then, unless it is gone.
    void readPassword(quint64 key, QObject* receiver, std::function<void(const AccountRow&)> reply);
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
    using Editor = std::function<ListEdits::Edit(const AccountRows&)>;
    struct Unfinished {
        std::shared_ptr<ChangeTicket> ticket;
        Editor editor;
    };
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
        QString removalRecordKeptAside;
    };

    // afterwards: run on the worker once the change is done, however it ended.
    std::shared_ptr<ChangeTicket> change(Editor editor, QObject* receiver, Reply reply,
                                         std::function<void()> afterwards = {});
    void finish(const std::shared_ptr<ChangeTicket>& change);
    // On the worker.
    ListRead readList();
    PasswordsRead readPasswords();
    Answer store(const Editor& editor, ChangeTicket& ticket);
    // Reads the passwords of the rows that don't know theirs (not read, kept back) again.
    void readUnknownPasswords();
    // Puts a slice of the pending removals in line, unless one waits there already.
    void scheduleRemovals();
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
    QString removalRecordKeptAside_;
    bool passwordsRead_ = false;
    QList<Unfinished> unfinished_;
    // A read of the unknown passwords waits for the worker: announcements meanwhile need no
    // other.
    std::atomic<bool> unknownReadWaiting_ = false;

    // Only the worker touches these, once this list is made.
    StoredAccounts stored_;
    PendingRemovals removals_;
    std::atomic<bool> removalsScheduled_ = false;
    // Opened once the event loop turns: the keyring's work on a bulk read keeps the processors
    // busy, and would slow the building of the window that shows the list.
    QSemaphore startGate_;
    std::atomic<bool> closing_ = false;
    // Last, so that it is destroyed first: it waits for its jobs, which use the members above.
    SerialWorker worker_;
};
