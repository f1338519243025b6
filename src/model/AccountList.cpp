#include "AccountList.h"

#include <QScopedValueRollback>

AccountList::AccountList(AccountListStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , store_(store) {
    AccountListStore::Contents contents = store_.readContents();
    accounts_ = std::move(contents.accounts);
    unreadableListNotice_ = std::move(contents.unreadableNotice);
    unsavedConversionNotice_ = std::move(contents.unsavedConversionNotice);
    // Only now: the read itself may write (converting an older stored form).
    registration_ = store_.observeAccounts([this] { markStale(); });
}

qsizetype AccountList::indexOf(const QString& account, qsizetype preferred) {
    reloadIfStale();
    return indexOfAccount(accounts_, account, preferred);
}

AccountList::Result AccountList::addAccount(const Account& entered) {
    reloadIfStale();
    if (indexOfAccount(accounts_, entered.account) >= 0)
        return {Result::Status::Duplicate, {}};
    QList<Account> next = accounts_;
    next.append(entered);
    Result result = write(next);
    if (result.status == Result::Status::Done) {
        beginInsertRows({}, int(accounts_.size()), int(accounts_.size()));
        accounts_ = std::move(next);
        endInsertRows();
    }
    return result;
}

AccountList::Result AccountList::saveAccount(const Account& selected, qsizetype remembered,
                                             const Account& entered) {
    reloadIfStale();
    // Keeping the record's own ID never makes a duplicate, even where other records share it.
    if (!sameAccountId(entered.account, selected.account) &&
        indexOfAccount(accounts_, entered.account) >= 0)
        return {Result::Status::Duplicate, {}};
    const qsizetype found = indexOfAccount(accounts_, selected.account, remembered);
    const qsizetype position = found >= 0 ? found : std::clamp<qsizetype>(remembered, 0, size());
    QList<Account> next = accounts_;
    if (found >= 0)
        next[position] = entered;
    else
        next.insert(position, entered);
    Result result = write(next);
    if (result.status != Result::Status::Done)
        return result;
    if (found >= 0) {
        accounts_ = std::move(next);
        emit dataChanged(index(int(position)), index(int(position)));
    } else {
        beginInsertRows({}, int(position), int(position));
        accounts_ = std::move(next);
        endInsertRows();
    }
    return result;
}

AccountList::Result AccountList::deleteAccount(const Account& account, qsizetype position) {
    reloadIfStale();
    const qsizetype own = indexOfAccount(accounts_, account.account, position);
    QList<Account> next = accounts_;
    if (own >= 0)
        next.removeAt(own);
    Result result = write(next);
    if (result.status == Result::Status::Done && own >= 0) {
        beginRemoveRows({}, int(own), int(own));
        accounts_ = std::move(next);
        endRemoveRows();
    }
    return result;
}

AccountList::Result AccountList::moveAccount(qsizetype source, qsizetype destination) {
    reloadIfStale();
    if (source < 0 || source >= size() || destination < 0 || destination > size() ||
        destination == source)
        return {};
    // Taken out and put back in one write: a write without the record would also drop its
    // password from the credential store.
    QList<Account> next = accounts_;
    next.move(source, destination > source ? destination - 1 : destination);
    Result result = write(next);
    if (result.status != Result::Status::Done)
        return result;
    if (destination == source + 1) {
        accounts_ = std::move(next);
        return result;
    }
    beginMoveRows({}, int(source), int(source), {}, int(destination));
    accounts_ = std::move(next);
    endMoveRows();
    return result;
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

AccountList::Result AccountList::write(const QList<Account>& accounts) {
    const QScopedValueRollback writing(writing_, true);
    if (QString reason = store_.writeAccounts(accounts); !reason.isEmpty())
        return {Result::Status::WriteFailed, std::move(reason)};
    return {};
}

void AccountList::markStale() {
    if (writing_ || stale_)
        return;
    stale_ = true;
    // The notice comes before the change: read the list once the write is done.
    QMetaObject::invokeMethod(this, &AccountList::reloadIfStale, Qt::QueuedConnection);
}

void AccountList::reloadIfStale() {
    if (!stale_)
        return;
    QList<Account> accounts;
    {
        // The read may write (converting an older stored form): that is no news.
        const QScopedValueRollback writing(writing_, true);
        accounts = store_.readAccounts();
    }
    stale_ = false;
    beginResetModel();
    accounts_ = std::move(accounts);
    endResetModel();
}
