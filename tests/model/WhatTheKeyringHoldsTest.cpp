/*
 * Runs the account list against a real keyring and checks that what the keyring holds now decides
 * what the list shows, moves, restores and removes. A test first stores secrets through keyring_,
 * then writes the list's JSON with storeText, and only then starts a list, either in this process
 * through start or through NextStart. The order matters, because a start reads both sources. The
 * checks go back to the keyring through held and state, or to a further start, so that they do not
 * rest on the list's own copy. The service label and the settings file name tie all these readers
 * to the same data.
 */
#include "AccountList.h"
#include "AccountListStore.h"
#include "Await.h"
#include "CredentialStore.h"
#include "KeyringTestSupport.h"
#include "NextStart.h"
#include "TemporarySettings.h"

#include <QTest>

using namespace KeyringTestSupport;
using State = CredentialStore::Item::State;

namespace {

constexpr auto Allowed = CredentialStore::Interaction::Allowed;

} // namespace

// The list against the real Secret Service as another program, a crash, or a paste would meet
// it: whatever the keyring holds is kept exactly, and what it holds now is what the list uses.
class WhatTheKeyringHoldsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each data row, not once for a whole function, so
    // that rows of one table cannot see each other's items or settings.
    void init();
    void cleanup();
    void anIdTheKeyringCantHoldNeverReachesIt_data();
    void anIdTheKeyringCantHoldNeverReachesIt();
    void aSecretThatIsNoTextIsKeptExactly_data();
    void aSecretThatIsNoTextIsKeptExactly();
    void anotherProgramsPasswordWins_data();
    void anotherProgramsPasswordWins();
    void aSecretStoredUnderANewIdIsRecordedFirst_data();
    void aSecretStoredUnderANewIdIsRecordedFirst();
    void aRemovalIsRecordedBeforeTheList();
    void anItemGoneBeforeItsSecretIsReadHasNoPassword();

private:
    std::unique_ptr<AccountList> start();
    void storeText(const QString& text);
    // Both helpers call read again each time they are used and keep no result, so they show what
    // secret-tool or a later start has changed in the meantime.
    Secret held(const QString& account) { return keyring_->read(account).secret; }
    State state(const QString& account) { return keyring_->read(account).state; }

    // Keeps this test's items apart from those of other services. secret-tool and NextStart must
    // be given the same label to meet the same items.
    QString label_;
    std::unique_ptr<TemporarySettings> file_;
    std::unique_ptr<CredentialStore> keyring_;
    std::unique_ptr<AccountListStore> store_;
};

void WhatTheKeyringHoldsTest::init() {
    label_ = uniqueServiceLabel();
    file_ = std::make_unique<TemporarySettings>();
    keyring_ = CredentialStore::createForPlatform(label_);
}

// Runs after a failed check too, so a test that stops halfway leaves no items of its label behind.
void WhatTheKeyringHoldsTest::cleanup() {
    clearService(label_);
}

// The store is a member because the returned list is built on it and outlives this call. A second
// call would replace the store under the first list, so a test calls this at most once, after
// storeText.
std::unique_ptr<AccountList> WhatTheKeyringHoldsTest::start() {
    store_ = std::make_unique<AccountListStore>(file_->settings());
    auto list = std::make_unique<AccountList>(*store_, *keyring_);
    // QVERIFY fails with a plain return, which a function that returns a value does not allow, so
    // a failure here ends the whole process.
    if (!Await::settled(*list))
        qFatal("the list's passwords were not read");
    return list;
}

// Writes the JSON past AccountList, so a row can hold an entry that the list itself would refuse
// to add.
void WhatTheKeyringHoldsTest::storeText(const QString& text) {
    file_->settings().setValue(QStringLiteral("accounts"), text);
    // NextStart is given only the file's name, so a value still waiting in the settings object's
    // memory would not be there for it to read.
    file_->settings().sync();
}

void WhatTheKeyringHoldsTest::anIdTheKeyringCantHoldNeverReachesIt_data() {
    QTest::addColumn<QString>("text");
    // The keyring's attribute ends at the NUL: the odd row's item would be a's.
    QTest::newRow("listed") << QStringLiteral(
        R"([{"customName":"A","account":"a@example.com"},)"
        R"({"customName":"Odd","account":"a@example.com\u0000"}])");
    QTest::newRow("listed with its password inline, as an older version stored it")
        << QStringLiteral(R"([{"customName":"A","account":"a@example.com"},)"
                          R"({"customName":"Odd","account":"a@example.com\u0000",)"
                          R"("password":"pw-odd"}])");
}

void WhatTheKeyringHoldsTest::anIdTheKeyringCantHoldNeverReachesIt() {
    QFETCH(QString, text);
    // This item shows any slip: a store under the odd ID cut at its NUL would turn pw-a into
    // pw-odd, and a removal would leave nothing to find.
    QCOMPARE(
        keyring_->store(QStringLiteral("a@example.com"), Secret::fromText("pw-a"), Allowed).kind,
        CredentialStore::Error::Kind::None);
    storeText(text);
    const auto list = start();
    // The odd entry is still listed; only its way to the keyring is barred.
    QCOMPARE(list->size(), 2);
    QVERIFY(held(QStringLiteral("a@example.com")) == Secret::fromText("pw-a"));

    // Deleted, and its undo gone: a's password stays.
    const AccountList::Result deleted = Await::deleteAccount(*list, 1);
    QVERIFY(deleted.removed);
    // Releasing gives up the undo, after which nothing needs the deleted row's password any more.
    // Waiting until the list has settled keeps the next check from looking too early.
    list->release(*deleted.removed);
    QVERIFY(Await::settled(*list));
    QVERIFY(held(QStringLiteral("a@example.com")) == Secret::fromText("pw-a"));

    // Pasted into the form: refused, saying which.
    const AccountList::Result added = Await::addAccount(
        *list, {QStringLiteral("Odd"), QStringLiteral("a@example.com\u0000"), QStringLiteral("x")});
    QCOMPARE(added.status, AccountList::Result::Status::Failed);
    QCOMPARE(added.failure.kind, WriteFailure::Kind::EntryRefused);
    QCOMPARE(added.failure.fault, TextFault::Nul);
    QVERIFY(held(QStringLiteral("a@example.com")) == Secret::fromText("pw-a"));
    QCOMPARE(NextStart::reads(file_->fileName(), label_), QStringLiteral("a@example.com:pw-a"));
}

void WhatTheKeyringHoldsTest::aSecretThatIsNoTextIsKeptExactly_data() {
    QTest::addColumn<QByteArray>("bytes");
    // In UTF-8 the byte e9 opens a sequence of three bytes, and here nothing follows it, so these
    // bytes are no valid text.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9");
    // The size has to be given: without it QByteArray stops at the first NUL, which is the first
    // byte here, and the row would test an empty secret.
    QTest::newRow("binary, with a NUL") << QByteArray("\x00\x7f\xff", 3);
}

// Neither shown, copied nor typed, and moved with a new ID, or kept through a delete and its
// undo, byte for byte.
void WhatTheKeyringHoldsTest::aSecretThatIsNoTextIsKeptExactly() {
    QFETCH(QByteArray, bytes);
    // Labelled text/plain and still expected as NotText below: the bytes decide, not the label.
    const Secret secret{bytes, QByteArrayLiteral("text/plain")};
    QCOMPARE(keyring_->store(QStringLiteral("a@example.com"), secret, Allowed).kind,
             CredentialStore::Error::Kind::None);
    storeText(QStringLiteral(R"([{"customName":"A","account":"a@example.com"}])"));
    const auto list = start();
    QCOMPARE(list->at(0).password, AccountRow::Password::NotText);
    // An empty password alone would look like an account that has none; the NotText state tells
    // the two apart.
    QVERIFY(list->at(0).record.password.isEmpty());
    for (const auto action : {AccountRow::Action::ShowPassword, AccountRow::Action::CopyPassword,
                              AccountRow::Action::SignIn})
        QCOMPARE(list->at(0).refusal(action), AccountRow::Refusal::PasswordNotText);

    QCOMPARE(
        Await::saveAccount(*list, 0, {QStringLiteral("A"), QStringLiteral("b@example.com"), {}})
            .status,
        AccountList::Result::Status::Done);
    QVERIFY(Await::settled(*list));
    QVERIFY(held(QStringLiteral("b@example.com")).bytes == bytes);
    QCOMPARE(state(QStringLiteral("a@example.com")), State::Absent);

    const AccountList::Result deleted = Await::deleteAccount(*list, 0);
    QVERIFY(deleted.removed);
    QCOMPARE(Await::restore(*list, *deleted.removed).status, AccountList::Result::Status::Done);
    QVERIFY(Await::settled(*list));
    QVERIFY(held(QStringLiteral("b@example.com")).bytes == bytes);
    QCOMPARE(list->at(0).password, AccountRow::Password::NotText);
}

void WhatTheKeyringHoldsTest::anotherProgramsPasswordWins_data() {
    QTest::addColumn<QString>("use");
    QTest::newRow("shown, copied or typed") << QStringLiteral("read");
    QTest::newRow("moved with a new ID") << QStringLiteral("rename");
    QTest::newRow("kept through a delete and its undo") << QStringLiteral("undo");
}

// The list read "pw-old"; a keyring manager then changed it. What the list uses, moves or puts
// back is the keyring's password of that moment, never the copy it read.
void WhatTheKeyringHoldsTest::anotherProgramsPasswordWins() {
    QFETCH(QString, use);
    QCOMPARE(
        keyring_->store(QStringLiteral("a@example.com"), Secret::fromText("pw-old"), Allowed).kind,
        CredentialStore::Error::Kind::None);
    storeText(QStringLiteral(R"([{"customName":"A","account":"a@example.com"}])"));
    const auto list = start();
    QVERIFY(list->at(0).record.password == QStringLiteral("pw-old"));
    // Uses the service and account attributes that name this account, so the new password is the
    // one the list meets at its next look.
    const auto changeByHand = [this] {
        secretTool({QStringLiteral("store"), QStringLiteral("--label=by hand"),
                    QStringLiteral("service"), label_, QStringLiteral("account"),
                    QStringLiteral("a@example.com")},
                   "pw-new");
    };

    if (use == QLatin1String("read")) {
        changeByHand();
        // Stays empty until the callback has run, which may be only once the event loop turns; an
        // empty password in the answer could not be told from no answer otherwise.
        std::optional<AccountRow> read;
        QObject receiver;
        list->readPassword(list->at(0).key, &receiver,
                           [&read](const AccountRow& row) { read = row; });
        QTRY_VERIFY(read.has_value());
        QVERIFY(read->record.password == QStringLiteral("pw-new"));
        QVERIFY(list->at(0).record.password == QStringLiteral("pw-new"));
    } else if (use == QLatin1String("rename")) {
        changeByHand();
        QCOMPARE(
            Await::saveAccount(*list, 0, {QStringLiteral("A"), QStringLiteral("b@example.com"), {}})
                .status,
            AccountList::Result::Status::Done);
        QVERIFY(Await::settled(*list));
        QVERIFY(held(QStringLiteral("b@example.com")) == Secret::fromText("pw-new"));
        QCOMPARE(state(QStringLiteral("a@example.com")), State::Absent);
        QVERIFY(list->at(0).record.password == QStringLiteral("pw-new"));
    } else {
        const AccountList::Result deleted = Await::deleteAccount(*list, 0);
        QVERIFY(deleted.removed);
        // The change falls between the delete and its undo, so a restore that wrote back the copy
        // the list had read would put pw-old over pw-new.
        changeByHand();
        QCOMPARE(Await::restore(*list, *deleted.removed).status, AccountList::Result::Status::Done);
        QVERIFY(Await::settled(*list));
        QVERIFY(held(QStringLiteral("a@example.com")) == Secret::fromText("pw-new"));
        QVERIFY(list->at(0).record.password == QStringLiteral("pw-new"));
    }
}

void WhatTheKeyringHoldsTest::aSecretStoredUnderANewIdIsRecordedFirst_data() {
    // change is the command carried out by the process that gets killed, such as "rename a c";
    // newId is the ID whose secret it has stored by then.
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("newId");
    QTest::newRow("an account added")
        << QStringList{QStringLiteral("add"), QStringLiteral("b")} << QStringLiteral("b");
    QTest::newRow("an ID edited") << QStringList{QStringLiteral("rename"), QStringLiteral("a"),
                                                 QStringLiteral("c")}
                                  << QStringLiteral("c");
}

// A process killed after it stored the new ID's secret and before it wrote the list: the next
// start removes the secret, which no account uses.
void WhatTheKeyringHoldsTest::aSecretStoredUnderANewIdIsRecordedFirst() {
    QFETCH(QStringList, change);
    QFETCH(QString, newId);
    QCOMPARE(keyring_->store(QStringLiteral("a"), Secret::fromText("pw-a"), Allowed).kind,
             CredentialStore::Error::Kind::None);
    storeText(QStringLiteral(R"([{"customName":"A","account":"a"}])"));
    // Killed on entry to the write: the new ID's secret is in the keyring while the file still
    // lists a alone.
    QVERIFY(NextStart::killedAt(file_->fileName(), label_, change,
                                QStringLiteral("AccountListStore::write"), NextStart::At::Call));
    // Proves that the kill left a secret behind. Without this, the check for Absent below would
    // also pass if nothing had ever been stored.
    QCOMPARE(state(newId), State::Found);

    QCOMPARE(NextStart::reads(file_->fileName(), label_), QStringLiteral("a:pw-a"));
    QCOMPARE(state(newId), State::Absent);
    QVERIFY(held(QStringLiteral("a")) == Secret::fromText("pw-a"));
    // The note of the pending removal goes once the removal is done.
    QCOMPARE(file_->pendingRemovals(), QStringList());
}

// Killed once the list without the account is written: the next start still removes its
// password, which no account uses.
void WhatTheKeyringHoldsTest::aRemovalIsRecordedBeforeTheList() {
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")})
        QCOMPARE(keyring_->store(id, Secret::fromText("pw-" + id), Allowed).kind,
                 CredentialStore::Error::Kind::None);
    storeText(
        QStringLiteral(R"([{"customName":"A","account":"a"},{"customName":"B","account":"b"}])"));
    // Killed on return from the write, not on the call as in the test above: the file no longer
    // lists b, but its secret is still there.
    QVERIFY(NextStart::killedAt(file_->fileName(), label_,
                                {QStringLiteral("delete"), QStringLiteral("b")},
                                QStringLiteral("AccountListStore::write"), NextStart::At::Return));
    QCOMPARE(state(QStringLiteral("b")), State::Found);

    // This start does the cleaning up as well as the reading, so b can be looked for only after
    // it.
    QCOMPARE(NextStart::reads(file_->fileName(), label_), QStringLiteral("a:pw-a"));
    QCOMPARE(state(QStringLiteral("b")), State::Absent);
}

// Deleted by another program after the search found it and before its secret was read: no
// password, not one the keyring keeps back.
void WhatTheKeyringHoldsTest::anItemGoneBeforeItsSecretIsReadHasNoPassword() {
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")})
        QCOMPARE(keyring_->store(id, Secret::fromText("pw-" + id), Allowed).kind,
                 CredentialStore::Error::Kind::None);
    storeText(
        QStringLiteral(R"([{"customName":"A","account":"a"},{"customName":"B","account":"b"}])"));
    // GetSecrets is the Secret Service call that fetches secrets once the search has named the
    // items. The command clears b at that moment, so b is printed with nothing after its colon
    // while a keeps pw-a.
    QCOMPARE(NextStart::readsWithCommandAt(
                 file_->fileName(), label_, QStringLiteral("g_dbus_connection_call_sync"),
                 QStringLiteral("GetSecrets"),
                 QStringLiteral("secret-tool clear service %1 account b").arg(label_)),
             QStringLiteral("a:pw-a b:"));
}

// Makes a QCoreApplication, whose event loop the waits need, and asks for no display.
QTEST_GUILESS_MAIN(WhatTheKeyringHoldsTest)
#include "WhatTheKeyringHoldsTest.moc"
