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
using Edit = ListEdits::Edit;

void keepBack(AccountRow& row) {
    row.password = Password::KeptBack;
    row.record.password.clear();
    row.secret = {};
}

// What a read of one item says of the row's password.
void takeItem(AccountRow& row, const CredentialStore::Item& item) {
    if (item.error.failed() || item.state == CredentialStore::Item::State::Locked)
        keepBack(row);
    else if (item.state == CredentialStore::Item::State::Found)
        row.setSecret(item.secret);
    else
        // No item: the empty password.
        row.setSecret({});
}

// Gives the rows whose passwords are not known what the credential store answered.
void fillPasswords(AccountRows& rows, const CredentialStore::Items& items) {
    const AccountListTransaction::HeldSecrets held = AccountListTransaction::heldSecrets(items);
    for (AccountRow& row : rows) {
        if (row.password == Password::Known || row.password == Password::NotText)
            continue;
        const QString id = canonicalAccountId(row.record.account);
        if (const auto secret = held.secrets.constFind(id); secret != held.secrets.cend())
            row.setSecret(*secret);
        else if (keyringCanHold(id) && held.mayHold(id))
            keepBack(row);
        else
            row.setSecret({});
    }
}

QSet<QString> listedIds(const AccountRows& rows) {
    QSet<QString> ids;
    for (const AccountRow& row : rows)
        ids.insert(canonicalAccountId(row.record.account));
    return ids;
}

bool unknown(const AccountRow& row) {
    return row.password == Password::NotRead || row.password == Password::KeptBack;
}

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
    , credentials_(credentials)
    , removals_(store.removalRecordPath()) {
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
            removalRecordKeptAside_ = read.removalRecordKeptAside;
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
    return ListEdits::positionOf(rows_, key);
}

qsizetype AccountList::indexOf(const QString& account) const {
    return ListEdits::positionOfId(rows_, account);
}

std::shared_ptr<ChangeTicket> AccountList::addAccount(const Account& entered, QObject* receiver,
                                                      Reply reply) {
    return change([entered, key = nextKey_++](
                      const AccountRows& rows) { return ListEdits::add(rows, key, entered); },
                  receiver, std::move(reply));
}

std::shared_ptr<ChangeTicket> AccountList::saveAccount(quint64 key, qsizetype remembered,
                                                       const Account& entered, QObject* receiver,
                                                       Reply reply) {
    return change(
        [key, remembered, entered](const AccountRows& rows) {
            return ListEdits::save(rows, key, remembered, entered);
        },
        receiver, std::move(reply));
}

void AccountList::deleteAccount(quint64 key, QObject* receiver, Reply reply) {
    change([key](const AccountRows& rows) { return ListEdits::remove(rows, key); }, receiver,
           std::move(reply));
}

void AccountList::restore(const Removed& removed, QObject* receiver, Reply reply) {
    // Brought back or not (an account added again meanwhile), the undo is no longer offered.
    change([removed](const AccountRows& rows) { return ListEdits::restore(rows, removed); },
           receiver, std::move(reply),
           [this, id = removed.row.record.account] { removals_.release(id); });
}

void AccountList::release(const Removed& removed) {
    worker_.run<bool>(this, [this, id = removed.row.record.account] {
        removals_.release(id);
        scheduleRemovals();
        return true;
    });
}

void AccountList::moveAccount(quint64 key, quint64 beforeKey, QObject* receiver, Reply reply) {
    change(
        [key, beforeKey](const AccountRows& rows) { return ListEdits::move(rows, key, beforeKey); },
        receiver, std::move(reply));
}

std::optional<quint64> AccountList::beforeKeyFor(quint64 key, qsizetype offset) const {
    AccountRows expected = rows_;
    for (const Unfinished& pending : unfinished_) {
        if (pending.ticket->isAbandoned())
            continue;
        const Edit edit = pending.editor(expected);
        if (edit.outcome == Edit::Outcome::Write)
            expected = edit.rows;
    }
    return ListEdits::beforeKeyFor(expected, key, offset);
}

void AccountList::readPassword(quint64 key, QObject* receiver,
                               std::function<void(const AccountRow&)> reply) {
    worker_.run<AccountRows>(
        this,
        [this, key] {
            const qsizetype position = ListEdits::positionOf(stored_.rows, key);
            if (position < 0)
                return stored_.rows;
            AccountRow& row = stored_.rows[position];
            // A password the stored text still carries, or one under an ID no item can be held
            // under, is known only here.
            if (keyringCanHold(row.record.account) &&
                !stored_.passwordsInText.contains(canonicalAccountId(row.record.account)))
                takeItem(row, credentials_.read(canonicalAccountId(row.record.account)));
            return stored_.rows;
        },
        [this, key, receiver = QPointer<QObject>(receiver),
         reply = std::move(reply)](const AccountRows& rows) {
            adopt(rows);
            if (const qsizetype shown = position(key); shown >= 0 && receiver)
                reply(rows_[shown]);
        });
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
                       [](const Unfinished& change) { return change.ticket->hasTakenEffect(); });
}

std::shared_ptr<ChangeTicket> AccountList::change(Editor editor, QObject* receiver, Reply reply,
                                                  std::function<void()> afterwards) {
    auto ticket = std::make_shared<ChangeTicket>();
    unfinished_.append({ticket, editor});
    worker_.run<Answer>(
        this,
        [this, editor = std::move(editor), ticket, afterwards = std::move(afterwards)] {
            Answer answer = store(editor, *ticket);
            if (afterwards)
                afterwards();
            return answer;
        },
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
    // Once: a change given up also answers later, and must not count as another one finished.
    const auto found =
        std::find_if(unfinished_.cbegin(), unfinished_.cend(),
                     [&](const Unfinished& unfinished) { return unfinished.ticket == change; });
    if (found == unfinished_.cend())
        return;
    unfinished_.erase(found);
    if (unfinished_.isEmpty())
        emit changesFinished();
}

AccountList::ListRead AccountList::readList() {
    frameRead_.set_value(store_.windowFrame());
    AccountListStore::Contents contents = store_.read();
    for (qsizetype i = 0; i < contents.accounts.size(); ++i) {
        AccountRow row{nextKey_++, contents.accounts[i], Password::NotRead, {}};
        if (contents.passwordInline[i]) {
            row.setSecret(Secret::fromText(contents.accounts[i].password));
            stored_.passwordsInText.insert(canonicalAccountId(row.record.account));
        } else if (!keyringCanHold(row.record.account)) {
            // No item can be held under it: the empty password.
            row.setSecret({});
        }
        stored_.rows.append(row);
    }
    // Removals recorded before the stored text became unreadable may be of passwords that its
    // kept copy still needs: they wait for a start that reads the stored text.
    if (contents.unreadable)
        removals_.suspend();
    return {stored_.rows, contents.unreadable, contents.keptCopy};
}

AccountList::PasswordsRead AccountList::readPasswords() {
    startGate_.acquire();
    if (closing_)
        return {};
    PasswordsRead read;
    // Here, not before the window: the backlog may be long.
    const QSet<QString> older = store_.olderRemovals();
    const RemovalRecord::Opened opened = removals_.open(older);
    read.removalRecordKeptAside = opened.keptAside;
    // Once in the record, they leave the preferences; else the next start records them again.
    if (!older.isEmpty() && !opened.failure)
        (void)store_.dropOlderRemovals();
    fillPasswords(stored_.rows, credentials_.readAll());
    // Passwords the stored text still carries move into the credential store. Refused, the text
    // stays as it is until the next start; written with them, the next change writes it without.
    // Nothing here may ask the user, who has not done anything yet: a store that would ask (a
    // locked keychain) leaves the passwords in the text and the removals pending.
    if (!stored_.passwordsInText.isEmpty()) {
        AccountListTransaction::Outcome converted =
            AccountListTransaction::commit(credentials_, store_, removals_, stored_, stored_.rows,
                                           {}, CredentialStore::Interaction::Forbidden);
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
    switch (edit.outcome) {
    // Nothing to write: given up before its answer comes, it is still given up.
    case Edit::Outcome::Nothing:
        return {{Result::Status::Done, {}, {}}, {}};
    case Edit::Outcome::Duplicate:
        return {{Result::Status::Duplicate, {}, {}}, {}};
    case Edit::Outcome::Refused:
        return {{Result::Status::Failed, edit.refusal, {}}, {}};
    case Edit::Outcome::Write:
        break;
    }
    AccountListTransaction::Outcome outcome =
        AccountListTransaction::commit(credentials_, store_, removals_, stored_, edit.rows,
                                       edit.typed, CredentialStore::Interaction::Allowed, &ticket);
    if (outcome.abandoned)
        return {};
    if (outcome.failure)
        return {{Result::Status::Failed, *outcome.failure, {}}, {}};
    stored_ = std::move(outcome.stored);
    if (edit.removed)
        removals_.hold(edit.removed->row.record.account);
    // After the answer: the new list is in effect before the items of the accounts that left it
    // go, and a keyring that stops answering in the read cannot keep back the answer of a change
    // that took effect. The keyring may have been unlocked for the write (its prompt): the
    // passwords it kept back may be there now.
    readUnknownPasswords();
    scheduleRemovals();
    return {{Result::Status::Done, {}, edit.removed}, stored_.rows};
}

void AccountList::readUnknownPasswords() {
    if (std::none_of(stored_.rows.cbegin(), stored_.rows.cend(), unknown))
        return;
    worker_.run<AccountRows>(
        this,
        [this] {
            for (AccountRow& row : stored_.rows) {
                if (unknown(row))
                    row.password = Password::NotRead;
            }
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
        if (closing_)
            return false;
        // A slice at a time, each at the back of the line: changes asked meanwhile go first.
        constexpr std::chrono::milliseconds slice(200);
        if (removals_.removeSome(credentials_, listedIds(stored_.rows), QDeadlineTimer(slice)))
            scheduleRemovals();
        return true;
    });
}

void AccountList::readKeptBackAgain() {
    if (std::none_of(rows_.cbegin(), rows_.cend(),
                     [](const AccountRow& row) { return row.password == Password::KeptBack; }) ||
        unknownReadWaiting_.exchange(true))
        return;
    worker_.run<bool>(this, [this] {
        unknownReadWaiting_ = false;
        readUnknownPasswords();
        return true;
    });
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
        const qsizetype from = ListEdits::positionOf(rows_, order[r]);
        const qsizetype to = r == 0 ? 0 : ListEdits::positionOf(rows_, order[r - 1]) + 1;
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
