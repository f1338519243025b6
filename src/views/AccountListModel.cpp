#include "AccountListModel.h"

#include <QHash>
#include <algorithm>

namespace {

// Above this many row operations a reset is cheaper than the single steps.
constexpr int maximumSteps = 64;

// Equal for canonically equivalent IDs, as sameAccountId() has it.
QString identity(const QString& accountId) {
    return accountId.normalized(QString::NormalizationForm_C);
}

// One key per record; records that share an ID are counted apart by their order.
QStringList rowKeys(const QList<Account>& accounts) {
    QHash<QString, int> seen;
    QStringList keys;
    keys.reserve(accounts.size());
    for (const Account& account : accounts) {
        const QString id = identity(account.account);
        keys.append(id + QChar(0) + QString::number(seen[id]++));
    }
    return keys;
}

// The positions in values of one longest strictly increasing subsequence.
QList<qsizetype> longestIncreasingRun(const QList<qsizetype>& values) {
    QList<qsizetype> tails;
    QList<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto slot =
            std::lower_bound(tails.begin(), tails.end(), values[i],
                             [&](qsizetype tail, qsizetype value) { return values[tail] < value; });
        if (slot != tails.begin())
            previous[i] = *(slot - 1);
        if (slot == tails.end())
            tails.append(i);
        else
            *slot = i;
    }
    QList<qsizetype> run;
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i])
        run.prepend(i);
    return run;
}

struct Step {
    enum class Type { Remove, Move, Insert };
    Type type;
    qsizetype from;
    qsizetype count;
    qsizetype to;
};

// The removals, moves and insertions, in order, that turn the old rows into the new ones.
QList<Step> planSteps(const QStringList& oldKeys, const QStringList& newKeys) {
    QList<Step> steps;
    const QSet<QString> newSet(newKeys.cbegin(), newKeys.cend());
    QStringList current = oldKeys;
    for (qsizetype last = current.size() - 1; last >= 0; --last) {
        if (newSet.contains(current[last]))
            continue;
        qsizetype first = last;
        while (first > 0 && !newSet.contains(current[first - 1]))
            --first;
        steps.append({Step::Type::Remove, first, last - first + 1, 0});
        current.remove(first, last - first + 1);
        last = first;
        if (steps.size() > maximumSteps)
            return steps;
    }

    // The records that keep their relative order stay put; each of the others moves once, to
    // just after the record that precedes it in the new list.
    QHash<QString, qsizetype> currentPosition;
    for (qsizetype i = 0; i < current.size(); ++i)
        currentPosition.insert(current[i], i);
    QStringList kept;
    QList<qsizetype> positions;
    for (const QString& key : newKeys) {
        if (const auto it = currentPosition.constFind(key); it != currentPosition.cend()) {
            kept.append(key);
            positions.append(*it);
        }
    }
    QList<bool> staying(kept.size(), false);
    for (qsizetype i : longestIncreasingRun(positions))
        staying[i] = true;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (staying[i])
            continue;
        const qsizetype from = current.indexOf(kept[i]);
        const qsizetype to = i == 0 ? 0 : current.indexOf(kept[i - 1]) + 1;
        if (to == from || to == from + 1)
            continue;
        steps.append({Step::Type::Move, from, 1, to});
        current.move(from, to > from ? to - 1 : to);
        if (steps.size() > maximumSteps)
            return steps;
    }

    for (qsizetype first = 0; first < newKeys.size(); ++first) {
        if (currentPosition.contains(newKeys[first]))
            continue;
        qsizetype last = first;
        while (last + 1 < newKeys.size() && !currentPosition.contains(newKeys[last + 1]))
            ++last;
        steps.append({Step::Type::Insert, first, last - first + 1, 0});
        first = last;
        if (steps.size() > maximumSteps)
            return steps;
    }
    return steps;
}

bool sameRecord(const Account& left, const Account& right) {
    return left.customName == right.customName && left.account == right.account &&
           left.password == right.password;
}

} // namespace

AccountListModel::AccountListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void AccountListModel::setAccounts(QList<Account> next) {
    QSet<QString> ids;
    for (const Account& account : std::as_const(next))
        ids.insert(identity(account.account));
    revealed_.intersect(ids);

    if (next.isEmpty()) {
        if (accounts_.isEmpty())
            return;
        beginRemoveRows({}, firstAccountRow, firstAccountRow + accounts_.size() - 1);
        accounts_.clear();
        endRemoveRows();
        beginInsertRows({}, firstAccountRow, firstAccountRow);
        showEmptyMessage_ = true;
        endInsertRows();
        return;
    }
    if (showEmptyMessage_) {
        beginRemoveRows({}, firstAccountRow, firstAccountRow);
        showEmptyMessage_ = false;
        endRemoveRows();
    }

    const QList<Step> steps = planSteps(rowKeys(accounts_), rowKeys(next));
    if (steps.size() > maximumSteps) {
        beginResetModel();
        accounts_ = std::move(next);
        endResetModel();
        return;
    }
    for (const Step& step : steps) {
        switch (step.type) {
        case Step::Type::Remove:
            beginRemoveRows({}, firstAccountRow + step.from,
                            firstAccountRow + step.from + step.count - 1);
            accounts_.remove(step.from, step.count);
            endRemoveRows();
            break;
        case Step::Type::Move:
            beginMoveRows({}, firstAccountRow + step.from, firstAccountRow + step.from, {},
                          firstAccountRow + step.to);
            accounts_.move(step.from, step.to > step.from ? step.to - 1 : step.to);
            endMoveRows();
            break;
        case Step::Type::Insert:
            beginInsertRows({}, firstAccountRow + step.from,
                            firstAccountRow + step.from + step.count - 1);
            for (qsizetype i = step.from; i < step.from + step.count; ++i)
                accounts_.insert(i, next[i]);
            endInsertRows();
            break;
        }
    }
    for (qsizetype first = 0; first < next.size(); ++first) {
        if (sameRecord(accounts_[first], next[first]))
            continue;
        qsizetype last = first;
        while (last + 1 < next.size() && !sameRecord(accounts_[last + 1], next[last + 1]))
            ++last;
        for (qsizetype i = first; i <= last; ++i)
            accounts_[i] = next[i];
        emit dataChanged(index(firstAccountRow + first), index(firstAccountRow + last));
        first = last;
    }
}

AccountListModel::Kind AccountListModel::kind(int row) const {
    if (row < firstAccountRow)
        return Kind::AddButton;
    return showEmptyMessage_ ? Kind::EmptyMessage : Kind::Account;
}

bool AccountListModel::showPassword(const QString& accountId) const {
    return revealed_.contains(identity(accountId));
}

void AccountListModel::setShowPassword(const QString& accountId, bool showPassword) {
    if (showPassword)
        revealed_.insert(identity(accountId));
    else
        revealed_.remove(identity(accountId));
}

int AccountListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return firstAccountRow + (showEmptyMessage_ ? 1 : int(accounts_.size()));
}

QVariant AccountListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    switch (kind(index.row())) {
    case Kind::AddButton:
        return tr("Add account");
    case Kind::EmptyMessage:
        return tr("Please add an account");
    case Kind::Account:
        return account(index.row()).customName;
    }
    return {};
}

Qt::ItemFlags AccountListModel::flags(const QModelIndex& index) const {
    // Drops land between rows, never on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (kind(index.row()) == Kind::Account)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    return Qt::ItemIsEnabled;
}
