#include "AccountList.h"

#include <QPointer>

AccountList::AccountList(AccountListStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , store_(store) {
    AccountListStore::Contents contents = store_.readContents();
    accounts_ = std::move(contents.accounts);
    renumberRows();
    unreadableListNotice_ = std::move(contents.unreadableNotice);
    registration_ = store_.observeAccounts([this] { markStale(); });
    // First in line: every change waits for the passwords, which it may have to keep. Held
    // until the event loop turns: the keyring's work on a bulk read keeps the processors busy,
    // and would slow the building of the window that shows this list.
    changing_ = true;
    readPasswordsInLine();
    QMetaObject::invokeMethod(
        this,
        [this] {
            changing_ = false;
            startNext();
        },
        Qt::QueuedConnection);
}

qsizetype AccountList::indexOf(const QString& account, qsizetype preferred) {
    reloadIfStale();
    return indexOfAccount(accounts_, account, preferred);
}

void AccountList::addAccount(const Account& entered, QObject* receiver, Reply reply) {
    enqueue(
        [this, entered](Reply finished) {
            if (indexOfAccount(accounts_, entered.account) >= 0)
                return finished({Result::Status::Duplicate, {}});
            QList<Account> next = accounts_;
            next.append(entered);
            write(next, [this, next, finished](const Result& result) {
                if (result.status == Result::Status::Done) {
                    beginInsertRows({}, int(accounts_.size()), int(accounts_.size()));
                    accounts_ = next;
                    keys_.append(nextKey_++);
                    endInsertRows();
                }
                finished(result);
            });
        },
        receiver, std::move(reply));
}

void AccountList::saveAccount(const Account& selected, qsizetype remembered, const Account& entered,
                              QObject* receiver, Reply reply) {
    reloadIfStale();
    const qsizetype shown = indexOfAccount(accounts_, selected.account, remembered);
    const RowRef row = shown >= 0 ? refAt(shown) : RowRef{};
    // A record taken from the list before its password was read holds the empty text in its
    // place: the password stays as stored.
    const bool passwordNotRead = !passwordsKnown_ && entered.password.isEmpty();
    enqueue(
        [this, selected, remembered, entered, row, passwordNotRead](Reply finished) {
            // Keeping the record's own ID never makes a duplicate, even where other records
            // share it.
            if (!sameAccountId(entered.account, selected.account) &&
                indexOfAccount(accounts_, entered.account) >= 0)
                return finished({Result::Status::Duplicate, {}});
            qsizetype found = find(row);
            if (found < 0)
                found = indexOfAccount(accounts_, selected.account, remembered);
            const qsizetype position =
                found >= 0 ? found : std::clamp<qsizetype>(remembered, 0, size());
            Account record = entered;
            if (passwordNotRead && found >= 0)
                record.password = accounts_.at(found).password;
            QList<Account> next = accounts_;
            if (found >= 0)
                next[position] = record;
            else
                next.insert(position, record);
            write(next, [this, next, found, position, finished](const Result& result) {
                if (result.status != Result::Status::Done)
                    return finished(result);
                if (found >= 0) {
                    accounts_ = next;
                    emit dataChanged(index(int(position)), index(int(position)));
                } else {
                    beginInsertRows({}, int(position), int(position));
                    accounts_ = next;
                    keys_.insert(position, nextKey_++);
                    endInsertRows();
                }
                finished(result);
            });
        },
        receiver, std::move(reply));
}

void AccountList::deleteAccount(const Account& account, qsizetype position, QObject* receiver,
                                Reply reply) {
    reloadIfStale();
    const qsizetype shown = indexOfAccount(accounts_, account.account, position);
    const RowRef row = shown >= 0 ? refAt(shown) : RowRef{};
    enqueue(
        [this, account, position, row](Reply finished) {
            // Gone with an earlier change of this list: nothing is left to delete. Gone with a
            // reload: the record that carries its account ID goes.
            qsizetype own = find(row);
            if (own < 0 && row.generation == generation_)
                return finished({});
            if (own < 0)
                own = indexOfAccount(accounts_, account.account, position);
            QList<Account> next = accounts_;
            if (own >= 0)
                next.removeAt(own);
            write(next, [this, next, own, finished](const Result& result) {
                if (result.status == Result::Status::Done && own >= 0) {
                    beginRemoveRows({}, int(own), int(own));
                    accounts_ = next;
                    keys_.removeAt(own);
                    endRemoveRows();
                }
                finished(result);
            });
        },
        receiver, std::move(reply));
}

void AccountList::moveAccount(qsizetype source, qsizetype destination, QObject* receiver,
                              Reply reply) {
    reloadIfStale();
    if (source < 0 || source >= size() || destination < 0 || destination > size() ||
        destination == source)
        return enqueue([](Reply finished) { finished({}); }, receiver, std::move(reply));
    const RowRef moved = refAt(source);
    const bool toEnd = destination == size();
    const RowRef before = toEnd ? RowRef{} : refAt(destination);
    enqueue(
        [this, moved, before, toEnd](Reply finished) {
            const qsizetype source = find(moved);
            const qsizetype destination = toEnd ? size() : find(before);
            if (source < 0 || destination < 0 || destination == source)
                return finished({});
            // Taken out and put back in one write: a write without the record would also drop
            // its password from the credential store.
            const qsizetype to = destination > source ? destination - 1 : destination;
            QList<Account> next = accounts_;
            next.move(source, to);
            write(next, [this, next, source, destination, to, finished](const Result& result) {
                if (result.status != Result::Status::Done)
                    return finished(result);
                if (destination == source + 1) {
                    accounts_ = next;
                    return finished(result);
                }
                beginMoveRows({}, int(source), int(source), {}, int(destination));
                accounts_ = next;
                keys_.move(source, to);
                endMoveRows();
                finished(result);
            });
        },
        receiver, std::move(reply));
}

int AccountList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(accounts_.size());
}

QVariant AccountList::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        role != Qt::DisplayRole)
        return {};
    return accounts_.at(index.row()).customName;
}

AccountList::RowRef AccountList::refAt(qsizetype position) const {
    return {keys_.at(position), generation_};
}

void AccountList::renumberRows() {
    keys_.clear();
    for (qsizetype i = 0; i < accounts_.size(); ++i)
        keys_.append(nextKey_++);
    ++generation_;
}

qsizetype AccountList::find(const RowRef& row) const {
    return row.generation == generation_ ? keys_.indexOf(row.key) : -1;
}

void AccountList::enqueue(std::function<void(Reply)> change, QObject* receiver, Reply reply) {
    ++unsavedChanges_;
    waitInLine([this, change = std::move(change), receiver = QPointer<QObject>(receiver),
                reply = std::move(reply)](const std::function<void()>& done) {
        change([this, receiver, reply, done](const Result& result) {
            --unsavedChanges_;
            if (receiver)
                reply(result);
            if (unsavedChanges_ == 0)
                emit changesFinished();
            done();
        });
    });
}

void AccountList::readPasswordsInLine() {
    waitInLine([this](const std::function<void()>& done) {
        readPasswords([done](const Result&) { done(); });
    });
}

void AccountList::waitInLine(std::function<void(std::function<void()>)> job) {
    waiting_.push_back([this, job = std::move(job)] {
        job([this] {
            changing_ = false;
            startNext();
        });
    });
    startNext();
}

void AccountList::startNext() {
    if (changing_ || waiting_.empty())
        return;
    reloadIfStale();
    changing_ = true;
    const std::function<void()> next = std::move(waiting_.front());
    waiting_.pop_front();
    next();
}

void AccountList::readPasswords(Reply finished) {
    store_.readPasswords(this, [this, finished](const QString& notice) {
        unsavedConversionNotice_ = notice;
        passwordsKnown_ = true;
        passwordsKeptBack_ = store_.passwordsUnread();
        QList<Account> read = store_.readAccounts();
        const bool sameRecords = std::equal(
            read.cbegin(), read.cend(), accounts_.cbegin(), accounts_.cend(),
            [](const Account& left, const Account& right) {
                return left.customName == right.customName && left.account == right.account;
            });
        if (sameRecords) {
            accounts_ = std::move(read);
            if (!accounts_.isEmpty())
                emit dataChanged(index(0), index(int(accounts_.size() - 1)));
        } else {
            // The read converted an older stored form, or another store wrote meanwhile.
            beginResetModel();
            accounts_ = std::move(read);
            renumberRows();
            endResetModel();
        }
        emit passwordsArrived();
        finished({});
    });
}

void AccountList::write(const QList<Account>& accounts, std::function<void(Result)> written) {
    store_.writeAccounts(accounts, this, [this, written](const QString& reason) {
        written(reason.isEmpty() ? Result{} : Result{Result::Status::WriteFailed, reason});
        // The keyring may have been unlocked for this write (its prompt): the passwords it kept
        // back from the rows may be there now.
        if (reason.isEmpty() && passwordsKeptBack_)
            readPasswordsInLine();
    });
}

void AccountList::markStale() {
    // A notice during a change of this list is that change's own write, which a write from
    // elsewhere made meanwhile would not outlast anyway.
    if (changing_ || stale_)
        return;
    stale_ = true;
    // The notice comes before the change: read the list once the write is done.
    QMetaObject::invokeMethod(this, &AccountList::reloadIfStale, Qt::QueuedConnection);
}

void AccountList::reloadIfStale() {
    if (!stale_ || changing_)
        return;
    stale_ = false;
    beginResetModel();
    accounts_ = store_.readAccounts();
    renumberRows();
    endResetModel();
}
