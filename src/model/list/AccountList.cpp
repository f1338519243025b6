#include "AccountList.h"

#include "AccountListStore.h"
#include "ChangeTicket.h"
#include "CredentialStore.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {

using Password = AccountRow::Password;

qsizetype positionOf(const AccountRows& rows, quint64 key) {
    const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                    [key](const AccountRow& row) { return row.key == key; });
    return found == rows.cend() ? -1 : found - rows.cbegin();
}

qsizetype indexOfId(const AccountRows& rows, const QString& account) {
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [&](const AccountRow& row) {
        return sameAccountId(row.record.account, account);
    });
    return found == rows.cend() ? -1 : found - rows.cbegin();
}

// Gives the rows whose passwords are not known what the credential store answered.
void fillPasswords(AccountRows& rows, const CredentialStore::Items& items) {
    const AccountListTransaction::HeldSecrets held = AccountListTransaction::heldSecrets(items);
    for (AccountRow& row : rows) {
        if (row.password == Password::Known)
            continue;
        const QString id = canonicalAccountId(row.record.account);
        const auto secret = held.secrets.constFind(id);
        row.record.password = secret == held.secrets.cend() ? QString() : *secret;
        if (secret != held.secrets.cend())
            row.password = Password::Known;
        else if (held.mayHold(id))
            row.password = Password::KeptBack;
        else
            // No item: the empty password.
            row.password = Password::Known;
    }
}

// The positions in the sequence of one of its longest increasing runs (not necessarily
// contiguous).
QSet<qsizetype> longestIncreasing(const QList<qsizetype>& sequence) {
    QList<qsizetype> tails;
    QList<qsizetype> previous(sequence.size(), -1);
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        const auto tail = std::lower_bound(
            tails.begin(), tails.end(), sequence[i],
            [&](qsizetype position, qsizetype value) { return sequence[position] < value; });
        if (tail != tails.begin())
            previous[i] = *(tail - 1);
        if (tail == tails.end())
            tails.append(i);
        else
            *tail = i;
    }
    QSet<qsizetype> run;
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i])
        run.insert(i);
    return run;
}

} // namespace

AccountList::AccountList(AccountListStore& store, CredentialStore& credentials, QObject* parent)
    : QAbstractListModel(parent)
    , store_(store)
    , credentials_(credentials) {
    // First in line: every change is computed on the stored rows, and the window waits for its
    // frame. Read here, a long list would hold up the window that shows it.
    worker_.run<ListRead>(
        this, [this] { return readList(); },
        [this](const ListRead& read) {
            unreadable_ = read.unreadable;
            keptCopy_ = read.keptCopy;
            listRead_ = true;
            beginResetModel();
            rows_ = read.rows;
            endResetModel();
            emit listArrived();
        });
    // Then every change is computed on the rows with their passwords.
    worker_.run<PasswordsRead>(
        this, [this] { return readPasswords(); },
        [this](const PasswordsRead& read) {
            conversionFailure_ = read.conversionFailure;
            passwordsRead_ = true;
            adopt(read.rows);
            emit passwordsArrived();
        });
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Here, as the announcements come through this thread's event loop; and before the
            // first read, so that no unlock after it goes unseen.
            credentials_.onUnlockedOrReplaced([list = QPointer<AccountList>(this)] {
                if (list)
                    list->readKeptBackAgain();
            });
            startGate_.release();
        },
        Qt::QueuedConnection);
}

AccountList::~AccountList() {
    closing_ = true;
    startGate_.release();
}

QByteArray AccountList::savedWindowFrame() {
    return savedFrame_.get();
}

qsizetype AccountList::position(quint64 key) const {
    return positionOf(rows_, key);
}

qsizetype AccountList::indexOf(const QString& account) const {
    return indexOfId(rows_, account);
}

std::shared_ptr<ChangeTicket> AccountList::addAccount(const Account& entered, QObject* receiver,
                                                      Reply reply) {
    return change(
        [entered, key = nextKey_++](const AccountRows& rows) -> Edit {
            if (indexOfId(rows, entered.account) >= 0)
                return {Result::Status::Duplicate, {}, {}};
            AccountRows next = rows;
            next.append({key, entered, Password::Known});
            return {Result::Status::Done, next, {}};
        },
        receiver, std::move(reply));
}

std::shared_ptr<ChangeTicket> AccountList::saveAccount(quint64 key, qsizetype remembered,
                                                       const Account& entered, QObject* receiver,
                                                       Reply reply) {
    // An empty password taken from a row whose password was not known stands for that password,
    // whatever the keyring gives for it by the time this change is stored.
    const qsizetype shown = position(key);
    const bool passwordUnknown =
        entered.password.isEmpty() && shown >= 0 && rows_[shown].password != Password::Known;
    return change(
        [key, remembered, entered, passwordUnknown](const AccountRows& rows) -> Edit {
            const qsizetype own = positionOf(rows, key);
            // Keeping the record's own ID never makes a duplicate, even where other records
            // share it.
            const bool ownId = own >= 0 && sameAccountId(entered.account, rows[own].record.account);
            if (!ownId && indexOfId(rows, entered.account) >= 0)
                return {Result::Status::Duplicate, {}, {}};
            AccountRow row{key, entered, Password::Known};
            if (own >= 0 && passwordUnknown) {
                row.record.password = rows[own].record.password;
                row.password = rows[own].password;
            }
            AccountRows next = rows;
            if (own >= 0)
                next[own] = row;
            else
                next.insert(std::clamp<qsizetype>(remembered, 0, rows.size()), row);
            return {Result::Status::Done, next, {}};
        },
        receiver, std::move(reply));
}

void AccountList::deleteAccount(quint64 key, QObject* receiver, Reply reply) {
    change(
        [key](const AccountRows& rows) -> Edit {
            const qsizetype own = positionOf(rows, key);
            if (own < 0)
                return {};
            AccountRows next = rows;
            next.removeAt(own);
            return {Result::Status::Done, next, Removed{rows[own], own}};
        },
        receiver, std::move(reply));
}

void AccountList::restore(const Removed& removed, QObject* receiver, Reply reply) {
    change(
        [removed](const AccountRows& rows) -> Edit {
            // An account added again meanwhile is the one the user wants.
            if (indexOfId(rows, removed.row.record.account) >= 0)
                return {Result::Status::Duplicate, {}, {}};
            AccountRows next = rows;
            next.insert(std::clamp<qsizetype>(removed.position, 0, rows.size()), removed.row);
            return {Result::Status::Done, next, {}};
        },
        receiver, std::move(reply));
    release(removed);
}

void AccountList::release(const Removed& removed) {
    worker_.run<bool>(this, [this, id = canonicalAccountId(removed.row.record.account)] {
        held_.remove(id);
        scheduleRemovals();
        return true;
    });
}

void AccountList::moveAccount(qsizetype source, qsizetype destination, QObject* receiver,
                              Reply reply) {
    const bool valid = source >= 0 && source < size() && destination >= 0 &&
                       destination <= size() && destination != source;
    const quint64 moved = valid ? rows_[source].key : 0;
    // No row has the key 0: the end of the list.
    const quint64 before = valid && destination < size() ? rows_[destination].key : 0;
    change(
        [valid, moved, before](const AccountRows& rows) -> Edit {
            if (!valid)
                return {};
            const qsizetype from = positionOf(rows, moved);
            const qsizetype to = before ? positionOf(rows, before) : rows.size();
            if (from < 0 || to < 0 || to == from)
                return {};
            // Taken out and put back in one write: a write without the record would also drop
            // its password from the credential store.
            AccountRows next = rows;
            next.move(from, to > from ? to - 1 : to);
            return {Result::Status::Done, next, {}};
        },
        receiver, std::move(reply));
}

void AccountList::moveAccountBy(quint64 key, qsizetype offset, QObject* receiver, Reply reply) {
    change(
        [key, offset](const AccountRows& rows) -> Edit {
            const qsizetype from = positionOf(rows, key);
            const qsizetype to = from + offset;
            if (from < 0 || to < 0 || to >= rows.size() || to == from)
                return {};
            AccountRows next = rows;
            next.move(from, to);
            return {Result::Status::Done, next, {}};
        },
        receiver, std::move(reply));
}

void AccountList::saveWindowFrame(const QByteArray& frame) {
    // A frame that could not be saved costs only the window's place at the next start.
    worker_.run<bool>(this, [this, frame] { return !store_.writeWindowFrame(frame); });
}

bool AccountList::abandon(const std::shared_ptr<ChangeTicket>& change) {
    if (!change->abandon())
        return change->isAbandoned();
    finish(change);
    return true;
}

bool AccountList::changeTakingEffect() const {
    return std::any_of(unfinished_.cbegin(), unfinished_.cend(),
                       [](const auto& change) { return change->hasTakenEffect(); });
}

std::shared_ptr<ChangeTicket> AccountList::change(Editor editor, QObject* receiver, Reply reply) {
    auto ticket = std::make_shared<ChangeTicket>();
    unfinished_.append(ticket);
    worker_.run<Answer>(
        this, [this, editor = std::move(editor), ticket] { return store(editor, *ticket); },
        [this, ticket, receiver = QPointer<QObject>(receiver),
         reply = std::move(reply)](const Answer& answer) {
            // Given up, whatever its answer: nothing of it is the user's business any more.
            if (!ticket->isAbandoned()) {
                if (answer.rows)
                    adopt(*answer.rows);
                if (receiver)
                    reply(answer.result);
            }
            finish(ticket);
        });
    return ticket;
}

void AccountList::finish(const std::shared_ptr<ChangeTicket>& change) {
    if (unfinished_.removeOne(change) && unfinished_.isEmpty())
        emit changesFinished();
}

AccountList::ListRead AccountList::readList() {
    frameRead_.set_value(store_.windowFrame());
    AccountListStore::Contents contents = store_.read();
    storedTextUnreadable_ = contents.unreadable;
    for (qsizetype i = 0; i < contents.accounts.size(); ++i) {
        const bool inText = contents.passwordInline[i];
        stored_.rows.append(
            {nextKey_++, contents.accounts[i], inText ? Password::Known : Password::NotRead});
        if (inText)
            stored_.passwordsInText.insert(canonicalAccountId(contents.accounts[i].account));
    }
    return {stored_.rows, contents.unreadable, contents.keptCopy};
}

AccountList::PasswordsRead AccountList::readPasswords() {
    startGate_.acquire();
    if (closing_)
        return {};
    // Here, not before the window: the backlog may be long.
    stored_.pendingRemovals = store_.readPendingRemovals();
    fillPasswords(stored_.rows, credentials_.readAll());
    PasswordsRead read;
    // Passwords the stored text still carries move into the credential store. Refused, the text
    // stays as it is until the next start; written with them, the next change writes it without.
    // Nothing here may ask the user, who has not done anything yet: a store that would ask (a
    // locked keychain) leaves the passwords in the text and the removals pending.
    if (!stored_.passwordsInText.isEmpty()) {
        AccountListTransaction::Outcome converted = AccountListTransaction::commit(
            credentials_, store_, stored_, stored_.rows, CredentialStore::Interaction::Forbidden);
        if (!converted.failure)
            stored_ = std::move(converted.stored);
        else if (converted.failure->kind != WriteFailure::Kind::SecretRefused &&
                 converted.failure->kind != WriteFailure::Kind::SecretNotRead)
            read.conversionFailure = converted.failure;
    }
    // Behind the changes asked for meanwhile: a long backlog must not hold them up.
    scheduleRemovals();
    read.rows = stored_.rows;
    return read;
}

AccountList::Answer AccountList::store(const Editor& editor, ChangeTicket& ticket) {
    // An abandoned change answers nothing.
    if (ticket.isAbandoned())
        return {};
    const Edit edit = editor(stored_.rows);
    // Nothing to write: given up before its answer comes, it is still given up.
    if (!edit.rows)
        return {{edit.refusal, {}, {}}, {}};
    AccountListTransaction::Outcome outcome = AccountListTransaction::commit(
        credentials_, store_, stored_, *edit.rows, CredentialStore::Interaction::Allowed, &ticket);
    if (outcome.abandoned)
        return {};
    if (outcome.failure)
        return {{Result::Status::Failed, *outcome.failure, {}}, {}};
    stored_ = std::move(outcome.stored);
    if (edit.removed)
        held_.insert(canonicalAccountId(edit.removed->row.record.account));
    // After the answer: the new list is in effect before the items of the accounts that left it
    // go, and a keyring that stops answering in the read cannot keep back the answer of a change
    // that took effect.
    readKeptBackPasswords();
    if (!stored_.pendingRemovals.isEmpty())
        scheduleRemovals();
    return {{Result::Status::Done, {}, edit.removed}, stored_.rows};
}

void AccountList::readKeptBackPasswords() {
    // The keyring may have been unlocked for the write (its prompt): the passwords it kept back
    // may be there now.
    if (std::none_of(stored_.rows.cbegin(), stored_.rows.cend(),
                     [](const AccountRow& row) { return row.password == Password::KeptBack; }))
        return;
    worker_.run<AccountRows>(
        this,
        [this] {
            fillPasswords(stored_.rows, credentials_.readAll());
            return stored_.rows;
        },
        [this](const AccountRows& rows) { adopt(rows); });
}

void AccountList::scheduleRemovals() {
    if (removalsScheduled_.exchange(true))
        return;
    worker_.run<bool>(this, [this] {
        removalsScheduled_ = false;
        removePendingItems();
        return true;
    });
}

void AccountList::readKeptBackAgain() {
    if (std::none_of(rows_.cbegin(), rows_.cend(),
                     [](const AccountRow& row) { return row.password == Password::KeptBack; }) ||
        keptBackReadWaiting_.exchange(true))
        return;
    worker_.run<bool>(this, [this] {
        keptBackReadWaiting_ = false;
        readKeptBackPasswords();
        return true;
    });
}

void AccountList::removePendingItems() {
    // Removals recorded before the stored text became unreadable may be of passwords that its
    // kept copy still needs: they wait for a start that reads the stored text.
    if (closing_ || storedTextUnreadable_)
        return;
    // A slice at a time, each at the back of the line: changes asked meanwhile go first.
    constexpr std::chrono::milliseconds slice(200);
    constexpr std::chrono::seconds recordEvery(5);
    const AccountListTransaction::Removal removal =
        AccountListTransaction::removeItems(credentials_, stored_, held_, QDeadlineTimer(slice));
    if (removal.pending == stored_.pendingRemovals)
        return;
    stored_.pendingRemovals = removal.pending;
    const bool more =
        !removal.refused && std::any_of(removal.pending.cbegin(), removal.pending.cend(),
                                        [this](const QString& id) { return !held_.contains(id); });
    // Written down now and then, not after each ID: a removal done again after a crash finds
    // nothing to remove.
    if (!more || recordRemovals_.hasExpired()) {
        (void)store_.writePendingRemovals(removal.pending);
        recordRemovals_.setRemainingTime(recordEvery);
    }
    if (more)
        scheduleRemovals();
}

void AccountList::adopt(const AccountRows& after) {
    QHash<quint64, qsizetype> target;
    for (qsizetype i = 0; i < after.size(); ++i)
        target.insert(after[i].key, i);

    for (qsizetype row = rows_.size() - 1; row >= 0; --row) {
        if (target.contains(rows_[row].key))
            continue;
        beginRemoveRows({}, int(row), int(row));
        rows_.removeAt(row);
        endRemoveRows();
    }

    // The rows that stay, in their new order; all but a longest run already in that order move,
    // each to just after the row that comes before it.
    QSet<quint64> staying;
    for (const AccountRow& row : std::as_const(rows_))
        staying.insert(row.key);
    QList<quint64> order;
    QHash<quint64, qsizetype> rank;
    for (const AccountRow& row : after) {
        if (staying.contains(row.key)) {
            rank.insert(row.key, order.size());
            order.append(row.key);
        }
    }
    QList<qsizetype> ranks;
    for (const AccountRow& row : std::as_const(rows_))
        ranks.append(rank.value(row.key));
    QSet<quint64> inPlace;
    for (const qsizetype position : longestIncreasing(ranks))
        inPlace.insert(rows_[position].key);
    for (qsizetype r = 0; r < order.size(); ++r) {
        if (inPlace.contains(order[r]))
            continue;
        const qsizetype from = positionOf(rows_, order[r]);
        const qsizetype to = r == 0 ? 0 : positionOf(rows_, order[r - 1]) + 1;
        if (to == from || to == from + 1)
            continue;
        beginMoveRows({}, int(from), int(from), {}, int(to));
        rows_.move(from, to > from ? to - 1 : to);
        endMoveRows();
    }

    for (qsizetype i = 0; i < after.size(); ++i) {
        if (i < rows_.size() && rows_[i].key == after[i].key)
            continue;
        beginInsertRows({}, int(i), int(i));
        rows_.insert(i, after[i]);
        endInsertRows();
    }

    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_[i] == after[i])
            continue;
        rows_[i] = after[i];
        first = first < 0 ? i : first;
        last = i;
    }
    if (first >= 0)
        emit dataChanged(index(int(first)), index(int(last)));
}

int AccountList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant AccountList::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        role != Qt::DisplayRole)
        return {};
    return rows_.at(index.row()).record.customName;
}
