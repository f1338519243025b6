#include "AccountList.h"
#include "AccountListStore.h"
#include "Await.h"
#include "ChangeAnswers.h"
#include "ChangeTicket.h"
#include "FullDisk.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"
#include "NextStart.h"
#include "PendingRemovals.h"
#include "SampleAccounts.h"
#include "SlowCredentialStore.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// "a:secret a b:secret b", the records with their passwords, as NextStart prints them.
QString rows(const AccountList& list) {
    QStringList records;
    for (qsizetype row = 0; row < list.size(); ++row)
        records.append(list.at(row).record.account + QLatin1Char(':') +
                       list.at(row).record.password);
    return records.join(QLatin1Char(' '));
}

// A list stored with its passwords in the real keyring; the list under test reaches the
// keyring through a slow store that the test holds and lets through.
struct Fixture {
    explicit Fixture(const QString& stored) {
        if (const QString error =
                StoredList::write(settings.settings(), *credentials, accounts(stored));
            !error.isEmpty())
            qFatal("%s", qPrintable(error));
    }
    // A list still waiting for the keyring would wait for ever on the way out.
    ~Fixture() {
        slow.release();
        list.reset();
        KeyringTestSupport::clearService(serviceLabel);
    }

    void makeList() {
        list = std::make_unique<AccountList>(store, slow);
        if (!Await::listRead(*list))
            qFatal("the list was not read");
    }

    // What a process started now would read: killed at this moment, this is what is left.
    QString nextProcessReads() { return NextStart::reads(settings.fileName(), serviceLabel); }

    // Every item of the label in every unlocked collection, with its secret.
    QString itemsInTheKeyring() {
        const CredentialStore::Items items = credentials->readAll();
        QStringList found;
        for (auto item = items.secrets.cbegin(); item != items.secrets.cend(); ++item)
            found.append(item.key() + QLatin1Char(':') +
                         item.value().text().value_or(QStringLiteral("(not text)")));
        found.sort();
        return found.join(QLatin1Char(' '));
    }

    TemporarySettings settings;
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    std::unique_ptr<CredentialStore> credentials = TestCredentials::open(serviceLabel);
    SlowCredentialStore slow{*credentials};
    AccountListStore store{settings.settings()};
    std::unique_ptr<AccountList> list;
};

} // namespace

class AccountListQueueTest : public QObject {
    Q_OBJECT

private slots:
    void changesAskedEarlyKeepThePasswords_data();
    void changesAskedEarlyKeepThePasswords();
    void changesWaitInLine();
    void deleteAskedTwiceRemovesOneRecord();
    void everyMomentLeavesAWholeList();
    void passwordsKeptBackShowOnceTheKeyringIsUnlocked();
    void aFailureLeavesTheListBefore_data();
    void aFailureLeavesTheListBefore();
    void anAbandonedChangeLeavesNothingBehind_data();
    void anAbandonedChangeLeavesNothingBehind();
    void deletesComeBackWithTheirPasswordsInReverseOrder();
    void aDeletionNoLongerOfferedTakesThePassword();
    void anAccountAddedAgainWinsOverTheUndo();
    void aFailedChangePutsBackASecretItNeverRead_data();
    void aFailedChangePutsBackASecretItNeverRead();
    void aLockedPasswordIsNeverWrittenOver_data();
    void aLockedPasswordIsNeverWrittenOver();
    void aChangeGivenUpIsFinishedOnce();
    void anAccountListedAgainKeepsItsPassword_data();
    void anAccountListedAgainKeepsItsPassword();
    void removalsWaitWhileTheStoredTextIsUnreadable();
    void aLongBacklogOfRemovalsHoldsNothingUp();
};

void AccountListQueueTest::changesAskedEarlyKeepThePasswords_data() {
    QTest::addColumn<bool>("keyringAnswers");
    QTest::newRow("asked before the passwords arrived") << true;
    // A keyring that is locked or gone: the records read without their passwords, and a change
    // of another field must not write the empty text over them.
    QTest::newRow("keyring gone at the start") << false;
}

void AccountListQueueTest::changesAskedEarlyKeepThePasswords() {
    QFETCH(bool, keyringAnswers);
    Fixture fixture(QStringLiteral("abc"));
    fixture.slow.hold();
    if (!keyringAnswers)
        fixture.slow.refuse(QStringLiteral("readAll"), QStringLiteral("no keyring"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    ChangeAnswers answers;
    Account renamed = list.at(1).record;
    renamed.customName = QStringLiteral("Renamed");
    (void)list.saveAccount(list.at(1).key, 1, renamed, &answers.receiver,
                           answers.to(QStringLiteral("edit b")));
    list.deleteAccount(list.at(0).key, &answers.receiver, answers.to(QStringLiteral("delete a")));
    list.moveAccount(list.at(1).key, 0, &answers.receiver, answers.to(QStringLiteral("move b")));
    QCOMPARE(answers.given, QStringList());
    fixture.slow.release();
    QVERIFY(Await::settled(list));

    QCOMPARE(answers.given,
             QStringList({QStringLiteral("edit b: done"), QStringLiteral("delete a: done"),
                          QStringLiteral("move b: done")}));
    QCOMPARE(list.at(1).record.customName, QStringLiteral("Renamed"));
    QCOMPARE(fixture.nextProcessReads(), QStringLiteral("c:secret c b:secret b"));
}

void AccountListQueueTest::changesWaitInLine() {
    Fixture fixture(QStringLiteral("abc"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    fixture.slow.hold();
    const qsizetype callsBefore = fixture.slow.calls().size();

    ChangeAnswers answers;
    const Account added{QStringLiteral("Name d"), QStringLiteral("d"), QStringLiteral("secret d")};
    (void)list.addAccount(added, &answers.receiver, answers.to(QStringLiteral("add d")));
    list.deleteAccount(list.at(0).key, &answers.receiver, answers.to(QStringLiteral("delete a")));
    // Refused once the first add is in: computed on the list as the changes before it leave it.
    (void)list.addAccount({QStringLiteral("Other"), QStringLiteral("d"), QStringLiteral("other")},
                          &answers.receiver, answers.to(QStringLiteral("add d again")));
    list.moveAccount(list.at(2).key, list.at(1).key, &answers.receiver,
                     answers.to(QStringLiteral("move c above b")));
    QVERIFY(list.hasUnsavedChanges());
    QVERIFY(fixture.slow.passReads());
    QCOMPARE(fixture.slow.waiting(), QStringList{QStringLiteral("store d")});
    QCOMPARE(rows(list), QStringLiteral("a:secret a b:secret b c:secret c"));

    QSignalSpy finished(&list, &AccountList::changesFinished);
    fixture.slow.release();
    QVERIFY(finished.wait());
    QCOMPARE(answers.given,
             QStringList({QStringLiteral("add d: done"), QStringLiteral("delete a: done"),
                          QStringLiteral("add d again: duplicate"),
                          QStringLiteral("move c above b: done")}));
    QCOMPARE(rows(list), QStringLiteral("c:secret c b:secret b d:secret d"));
    QVERIFY(Await::settled(list));
    // The deleted password waits while the delete may be undone.
    QCOMPARE(fixture.slow.calls().mid(callsBefore).filter(QRegularExpression("^(store|remove) ")),
             QStringList{QStringLiteral("store d")});
    fixture.list.reset();
    QCOMPARE(fixture.nextProcessReads(), QStringLiteral("c:secret c b:secret b d:secret d"));
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("b:secret b c:secret c d:secret d"));
}

void AccountListQueueTest::deleteAskedTwiceRemovesOneRecord() {
    // Twins share an ID: a second press on the same row must not take the other twin.
    Fixture fixture(QStringLiteral("aab"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    fixture.slow.hold();
    ChangeAnswers answers;
    // A change that waits for the keyring is in line before, so both presses wait while the
    // row still shows.
    (void)list.saveAccount(list.at(2).key, 2,
                           {QStringLiteral("Name b"), QStringLiteral("b"), QStringLiteral("new b")},
                           &answers.receiver, answers.to(QStringLiteral("b")));
    list.deleteAccount(list.at(0).key, &answers.receiver, answers.to(QStringLiteral("first")));
    list.deleteAccount(list.at(0).key, &answers.receiver, answers.to(QStringLiteral("second")));
    fixture.slow.release();
    QVERIFY(Await::settled(list));
    QCOMPARE(list.size(), 2);
    QCOMPARE(fixture.nextProcessReads(), QStringLiteral("a:secret a b:new b"));
}

void AccountListQueueTest::everyMomentLeavesAWholeList() {
    // The record b becomes e, with a new password: the new secret is stored first, then the text,
    // then the old item goes. Whenever the process were killed, the next start reads the old
    // list or the new one, each with its passwords.
    Fixture fixture(QStringLiteral("ab"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    const QString before = QStringLiteral("a:secret a b:secret b");
    const QString after = QStringLiteral("a:secret a e:new e");
    fixture.slow.hold();
    ChangeAnswers answers;
    (void)list.saveAccount(list.at(1).key, 1,
                           {QStringLiteral("Name e"), QStringLiteral("e"), QStringLiteral("new e")},
                           &answers.receiver, answers.to(QStringLiteral("edit")));

    QVERIFY(fixture.slow.passReads());
    QCOMPARE(fixture.slow.waiting(), QStringList{QStringLiteral("store e")});
    QCOMPARE(fixture.nextProcessReads(), before);
    QVERIFY(fixture.slow.passOne());
    QTRY_COMPARE(fixture.slow.waiting(), QStringList{QStringLiteral("remove b")});
    // The new list is in effect, and shown, before its old item goes. Its answer was sent before
    // the removal began, and may still be on its way to this thread.
    QTRY_COMPARE(answers.given, QStringList{QStringLiteral("edit: done")});
    QCOMPARE(rows(list), after);
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("a:secret a b:secret b e:new e"));
    // A start now finds the old item waiting to go, and removes it.
    QCOMPARE(fixture.nextProcessReads(), after);
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("a:secret a e:new e"));
    QVERIFY(fixture.slow.passOne());
    QVERIFY(Await::settled(list));
    QCOMPARE(fixture.nextProcessReads(), after);
    QCOMPARE(fixture.settings.pendingRemovals(), QStringList());
}

void AccountListQueueTest::passwordsKeptBackShowOnceTheKeyringIsUnlocked() {
    // A locked keyring keeps a password back; a write may bring up its unlock prompt, and once
    // the user unlocked it there, the row shows the password without a new start.
    Fixture fixture(QStringLiteral("a"));
    const QString lockedId = QStringLiteral("locked@example.com");
    LockedCollection collection(fixture.serviceLabel, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    fixture.settings.settings().setValue(
        QStringLiteral("accounts"),
        QStringLiteral(R"([{"customName":"L","account":"locked@example.com"}])"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    QCOMPARE(list.at(0).password, AccountRow::Password::KeptBack);

    QCOMPARE(collection.unlockAndRead(fixture.serviceLabel, lockedId), QStringLiteral("pw-locked"));
    QCOMPARE(Await::addAccount(list, accounts(QStringLiteral("b")).first()).status,
             AccountList::Result::Status::Done);
    QVERIFY(Await::settled(list));
    QCOMPARE(rows(list), QStringLiteral("locked@example.com:pw-locked b:secret b"));
    QCOMPARE(list.at(0).password, AccountRow::Password::Known);
}

void AccountListQueueTest::aFailureLeavesTheListBefore_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("the second secret refused") << QStringLiteral("second secret");
    QTest::newRow("the text cannot be written") << QStringLiteral("text");
}

void AccountListQueueTest::aFailureLeavesTheListBefore() {
    // One change deletes b, gives a a new password and adds d. Whichever step fails, the
    // keyring holds the list before it: b's secret too, a's old one, and nothing of d.
    QFETCH(QString, fault);
    Fixture fixture(QStringLiteral("abc"));
    const QString before = QStringLiteral("a:secret a b:secret b c:secret c");
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    AccountRows next{list.at(0), list.at(2)};
    next[0].setSecret(Secret::fromText(QStringLiteral("new a")));
    AccountRow d{1000, accounts(QStringLiteral("d")).first(), AccountRow::Password::Known, {}};
    d.setSecret(Secret::fromText(d.record.password));
    next.append(d);
    if (fault == QLatin1String("second secret"))
        fixture.slow.refuse(QStringLiteral("store d"), QStringLiteral("the keyring said no"));
    // A folder where the preferences file belongs: the record of removals beside it can still
    // be written, the text can't.
    if (fault == QLatin1String("text")) {
        QVERIFY(QFile::remove(fixture.settings.fileName()));
        QVERIFY(QDir().mkdir(fixture.settings.fileName()));
    }

    // The list's own write, with the change computed: the rows as stored now, and the next.
    StoredAccounts stored;
    for (qsizetype row = 0; row < list.size(); ++row)
        stored.rows.append(list.at(row));
    PendingRemovals removals(fixture.store.removalRecordPath());
    QVERIFY(!removals.open({}).failure);
    const AccountListTransaction::Outcome outcome =
        AccountListTransaction::commit(fixture.slow, fixture.store, removals, stored, next,
                                       {next[0].key, d.key}, CredentialStore::Interaction::Allowed);
    if (fault == QLatin1String("text")) {
        QVERIFY(QDir().rmdir(fixture.settings.fileName()));
        fixture.settings.settings().sync();
    }

    QVERIFY(outcome.failure);
    QCOMPARE(outcome.failure->kind, fault == QLatin1String("text")
                                        ? WriteFailure::Kind::ListNotWritten
                                        : WriteFailure::Kind::SecretRefused);
    QCOMPARE(fixture.itemsInTheKeyring(), before);
    // The next start also removes what the change recorded, none of it listed.
    QCOMPARE(fixture.nextProcessReads(), before);
    QCOMPARE(fixture.settings.pendingRemovals(), QStringList());
}

void AccountListQueueTest::anAbandonedChangeLeavesNothingBehind_data() {
    QTest::addColumn<bool>("keyringTookIt");
    QTest::newRow("given up while it waits for the keyring") << false;
    // The keyring answers only after the user gave up: what it took goes again.
    QTest::newRow("given up while the keyring works on it") << true;
}

void AccountListQueueTest::anAbandonedChangeLeavesNothingBehind() {
    QFETCH(bool, keyringTookIt);
    Fixture fixture(QStringLiteral("ab"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    const QString before = QStringLiteral("a:secret a b:secret b");
    fixture.slow.hold();
    if (!keyringTookIt)
        // A change before it holds the line.
        (void)list.addAccount(accounts(QStringLiteral("x")).first(), &list, [](auto) {});
    ChangeAnswers answers;
    Account edited = list.at(1).record;
    edited.password = QStringLiteral("new b");
    const std::shared_ptr<ChangeTicket> edit = list.saveAccount(
        list.at(1).key, 1, edited, &answers.receiver, answers.to(QStringLiteral("edit")));
    (void)list.addAccount(accounts(QStringLiteral("c")).first(), &answers.receiver,
                          answers.to(QStringLiteral("add c")));
    QTRY_VERIFY(!fixture.slow.waiting().isEmpty());
    if (keyringTookIt) {
        QVERIFY(fixture.slow.passReads());
        QCOMPARE(fixture.slow.waiting(), QStringList{QStringLiteral("store b")});
    }

    QVERIFY(list.abandon(edit));
    QCOMPARE(fixture.nextProcessReads(), before);
    fixture.slow.release();
    QVERIFY(Await::settled(list));

    // The change gave no answer; the one after it went through on the list before it.
    QCOMPARE(answers.given, QStringList{QStringLiteral("add c: done")});
    const QString after = keyringTookIt ? QStringLiteral("a:secret a b:secret b c:secret c")
                                        : QStringLiteral("a:secret a b:secret b x:secret x "
                                                         "c:secret c");
    QCOMPARE(rows(list), after);
    QCOMPARE(fixture.nextProcessReads(), after);
    QVERIFY(!fixture.itemsInTheKeyring().contains(QStringLiteral("new b")));
}

void AccountListQueueTest::deletesComeBackWithTheirPasswordsInReverseOrder() {
    Fixture fixture(QStringLiteral("abc"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    const AccountList::Result first = Await::deleteAccount(list, 1);
    const AccountList::Result second = Await::deleteAccount(list, 0);
    QVERIFY(first.removed && second.removed);
    QVERIFY(Await::settled(list));
    // Deleted from the stored list at once; their passwords wait while they may come back.
    QCOMPARE(fixture.settings.storedValue(QStringLiteral("accounts")).toString(),
             QStringLiteral(R"([{"customName":"Name c","account":"c"}])"));
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("a:secret a b:secret b c:secret c"));

    ChangeAnswers answers;
    list.restore(*second.removed, &answers.receiver, answers.to(QStringLiteral("a back")));
    list.restore(*first.removed, &answers.receiver, answers.to(QStringLiteral("b back")));
    QVERIFY(Await::settled(list));
    QCOMPARE(answers.given,
             (QStringList{QStringLiteral("a back: done"), QStringLiteral("b back: done")}));
    QCOMPARE(rows(list), QStringLiteral("a:secret a b:secret b c:secret c"));
    QCOMPARE(fixture.nextProcessReads(), QStringLiteral("a:secret a b:secret b c:secret c"));
    QCOMPARE(fixture.settings.pendingRemovals(), QStringList());
}

void AccountListQueueTest::aDeletionNoLongerOfferedTakesThePassword() {
    Fixture fixture(QStringLiteral("ab"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    const AccountList::Result deleted = Await::deleteAccount(list, 0);
    QVERIFY(deleted.removed);
    // Another change's removals leave it alone while it is offered.
    QCOMPARE(Await::addAccount(list, accounts(QStringLiteral("c")).first()).status,
             AccountList::Result::Status::Done);
    QVERIFY(Await::settled(list));
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("a:secret a b:secret b c:secret c"));

    list.release(*deleted.removed);
    QVERIFY(Await::settled(list));
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("b:secret b c:secret c"));
    QCOMPARE(fixture.settings.pendingRemovals(), QStringList());
}

void AccountListQueueTest::anAccountAddedAgainWinsOverTheUndo() {
    Fixture fixture(QStringLiteral("ab"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    const AccountList::Result deleted = Await::deleteAccount(list, 1);
    QVERIFY(deleted.removed);
    QCOMPARE(Await::addAccount(
                 list, {QStringLiteral("B again"), QStringLiteral("b"), QStringLiteral("new b")})
                 .status,
             AccountList::Result::Status::Done);

    ChangeAnswers answers;
    list.restore(*deleted.removed, &answers.receiver, answers.to(QStringLiteral("undo")));
    QVERIFY(Await::settled(list));
    QCOMPARE(answers.given, QStringList{QStringLiteral("undo: duplicate")});
    QCOMPARE(fixture.nextProcessReads(), QStringLiteral("a:secret a b:new b"));
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("a:secret a b:new b"));
}

void AccountListQueueTest::aFailedChangePutsBackASecretItNeverRead_data() {
    QTest::addColumn<QString>("changed");
    // The row's old password is not known: the keyring may hold anything under its ID.
    QTest::newRow("an account added again while its item waits for removal")
        << QStringLiteral("added again");
    QTest::newRow("a password the stored text still carries") << QStringLiteral("in the text");
}

void AccountListQueueTest::aFailedChangePutsBackASecretItNeverRead() {
    // The change sets b's secret, then cannot write the text: b's item must hold what it held.
    QFETCH(QString, changed);
    Fixture fixture(QStringLiteral("ab"));
    std::optional<FullDisk> fullDisk;
    ChangeAnswers answers;
    if (changed == QLatin1String("added again")) {
        fixture.makeList();
        QVERIFY(Await::settled(*fixture.list));
        QVERIFY(Await::deleteAccount(*fixture.list, 1).removed);
        fullDisk.emplace();
        (void)fixture.list->addAccount(
            {QStringLiteral("B again"), QStringLiteral("b"), QStringLiteral("new b")},
            &answers.receiver, answers.to(QStringLiteral("add b")));
    } else {
        // An older form of the list, its passwords in the text; the keyring has an older b.
        fixture.settings.settings().setValue(
            QStringLiteral("accounts"),
            QStringLiteral(R"([{"customName":"Name a","account":"a","password":"secret a"},)"
                           R"({"customName":"Name b","account":"b","password":"new b"}])"));
        fixture.settings.settings().sync();
        fullDisk.emplace();
        fixture.makeList();
    }
    QVERIFY(Await::settled(*fixture.list));
    fullDisk.reset();

    if (changed == QLatin1String("added again"))
        QCOMPARE(answers.given, QStringList{QStringLiteral("add b: failed")});
    else
        QVERIFY(fixture.list->conversionFailure());
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("a:secret a b:secret b"));
}

void AccountListQueueTest::aLockedPasswordIsNeverWrittenOver_data() {
    QTest::addColumn<bool>("givenUp");
    // The user gives the change up while the keyring's unlock prompt is open, then unlocks it.
    QTest::newRow("given up while the keyring opens") << true;
    QTest::newRow("the keyring stays locked") << false;
}

void AccountListQueueTest::aLockedPasswordIsNeverWrittenOver() {
    // The row says "Password unavailable": its secret was never read, so a change that replaced
    // it could never put it back.
    QFETCH(bool, givenUp);
    Fixture fixture(QStringLiteral("a"));
    const QString lockedId = QStringLiteral("locked@example.com");
    LockedCollection collection(fixture.serviceLabel, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    const QString madeDefault = collection.becomeDefault();
    QVERIFY2(madeDefault.isEmpty(), qPrintable(madeDefault));
    fixture.settings.settings().setValue(
        QStringLiteral("accounts"),
        QStringLiteral(R"([{"customName":"L","account":"locked@example.com"}])"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    QCOMPARE(list.at(0).password, AccountRow::Password::KeptBack);

    ChangeAnswers answers;
    if (givenUp)
        fixture.slow.hold();
    const std::shared_ptr<ChangeTicket> edit =
        list.saveAccount(list.at(0).key, 0, {QStringLiteral("L"), lockedId, QStringLiteral("new")},
                         &answers.receiver, answers.to(QStringLiteral("edit")));
    if (givenUp) {
        QTRY_VERIFY(!fixture.slow.waiting().isEmpty());
        QCOMPARE(collection.unlockAndRead(fixture.serviceLabel, lockedId),
                 QStringLiteral("pw-locked"));
        QVERIFY(list.abandon(edit));
        fixture.slow.release();
    }
    QVERIFY(Await::settled(list));

    if (givenUp) {
        QCOMPARE(answers.given, QStringList());
    } else {
        QCOMPARE(answers.given, QStringList{QStringLiteral("edit: failed")});
        QCOMPARE(answers.reasons,
                 QStringList{QStringLiteral("The password for “locked@example.com” was not "
                                            "changed, because the one saved now could not be read "
                                            "first: the system keyring is locked.")});
    }
    QCOMPARE(collection.unlockAndRead(fixture.serviceLabel, lockedId), QStringLiteral("pw-locked"));
    QCOMPARE(fixture.itemsInTheKeyring(),
             QStringLiteral("a:secret a locked@example.com:pw-locked"));
}

void AccountListQueueTest::aChangeGivenUpIsFinishedOnce() {
    // Given up while the keyring works on it, the change then fails there; the change after it
    // still waits for the keyring, and the way out must wait for it too.
    Fixture fixture(QStringLiteral("ab"));
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    fixture.slow.hold();
    ChangeAnswers answers;
    Account edited = list.at(1).record;
    edited.password = QStringLiteral("new b");
    const std::shared_ptr<ChangeTicket> edit = list.saveAccount(
        list.at(1).key, 1, edited, &answers.receiver, answers.to(QStringLiteral("edit")));
    (void)list.addAccount(accounts(QStringLiteral("c")).first(), &answers.receiver,
                          answers.to(QStringLiteral("add c")));
    QVERIFY(fixture.slow.passReads());
    QCOMPARE(fixture.slow.waiting(), QStringList{QStringLiteral("store b")});
    QSignalSpy finished(&list, &AccountList::changesFinished);
    QVERIFY(list.abandon(edit));
    fixture.slow.refuse(QStringLiteral("store b"), QStringLiteral("the keyring said no"));
    QVERIFY(fixture.slow.passOne());
    // The failed answer was sent before the next change reached the keyring.
    QVERIFY(fixture.slow.passReads());
    QCOMPARE(fixture.slow.waiting(), QStringList{QStringLiteral("store c")});
    QCoreApplication::processEvents();
    QVERIFY(list.hasUnsavedChanges());
    QCOMPARE(finished.size(), 0);

    fixture.slow.release();
    QVERIFY(finished.wait());
    QVERIFY(Await::settled(list));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(answers.given, QStringList{QStringLiteral("add c: done")});
    QCOMPARE(fixture.nextProcessReads(), QStringLiteral("a:secret a b:secret b c:secret c"));
}

void AccountListQueueTest::anAccountListedAgainKeepsItsPassword_data() {
    QTest::addColumn<QString>("recorded");
    QTest::newRow("deleted, added again, the delete no longer offered") << QString();
    // A record of removals that lists an ID of the list (written by hand, or by a process that
    // ended between the record and the list).
    QTest::newRow("recorded as pending by an earlier process") << QStringLiteral("file");
    // Older versions kept the record in the preferences.
    QTest::newRow("recorded in the preferences by an older version")
        << QStringLiteral("preferences");
}

void AccountListQueueTest::anAccountListedAgainKeepsItsPassword() {
    QFETCH(QString, recorded);
    Fixture fixture(QStringLiteral("ab"));
    if (!recorded.isEmpty()) {
        QVERIFY(fixture.credentials
                    ->store(QStringLiteral("b"), Secret::fromText(QStringLiteral("new b")),
                            CredentialStore::Interaction::Allowed)
                    .kind == CredentialStore::Error::Kind::None);
        if (recorded == QLatin1String("file")) {
            fixture.settings.setPendingRemovals({QStringLiteral("b")});
        } else {
            fixture.settings.settings().setValue(QStringLiteral("pendingRemovals"),
                                                 QStringList{QStringLiteral("b")});
            fixture.settings.settings().sync();
        }
    }
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    if (recorded.isEmpty()) {
        const AccountList::Result deleted = Await::deleteAccount(list, 1);
        QVERIFY(deleted.removed);
        QCOMPARE(Await::addAccount(
                     list, {QStringLiteral("Name b"), QStringLiteral("b"), QStringLiteral("new b")})
                     .status,
                 AccountList::Result::Status::Done);
        list.release(*deleted.removed);
    }
    QVERIFY(Await::settled(list));
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("a:secret a b:new b"));
    QCOMPARE(fixture.settings.pendingRemovals(), QStringList());
    QVERIFY(!fixture.settings.storedValue(QStringLiteral("pendingRemovals")).isValid());
    fixture.list.reset();
    QCOMPARE(fixture.nextProcessReads(), QStringLiteral("a:secret a b:new b"));
}

void AccountListQueueTest::removalsWaitWhileTheStoredTextIsUnreadable() {
    // x left the list before the stored text became unreadable; its item waits for removal. The
    // unreadable text's copy may still list x: nothing is removed until a start reads the text.
    Fixture fixture(QStringLiteral("x"));
    fixture.settings.settings().setValue(QStringLiteral("accounts"), QStringLiteral("not a list"));
    fixture.settings.settings().sync();
    fixture.settings.setPendingRemovals({QStringLiteral("x")});
    fixture.makeList();
    AccountList& list = *fixture.list;
    QVERIFY(Await::settled(list));
    QVERIFY(list.storedListUnreadable());
    QCOMPARE(Await::addAccount(list, accounts(QStringLiteral("d")).first()).status,
             AccountList::Result::Status::Done);
    const AccountList::Result deleted = Await::deleteAccount(list, 0);
    QVERIFY(deleted.removed);
    list.release(*deleted.removed);
    QVERIFY(Await::settled(list));
    QCOMPARE(fixture.itemsInTheKeyring(), QStringLiteral("d:secret d x:secret x"));
    // The record of what is still to go survives the first change.
    QCOMPARE(fixture.settings.pendingRemovals(),
             (QStringList{QStringLiteral("d"), QStringLiteral("x")}));

    // A start that reads the text does them.
    fixture.list.reset();
    QCOMPARE(fixture.nextProcessReads(), QString());
    QCOMPARE(fixture.itemsInTheKeyring(), QString());
}

void AccountListQueueTest::aLongBacklogOfRemovalsHoldsNothingUp() {
    // A hundred thousand IDs wait for their items' removal, recorded by an earlier process: the
    // passwords show, and a change answers, as without them.
    Fixture fixture(QStringLiteral("ab"));
    QStringList backlog;
    for (int i = 0; i < 100000; ++i)
        backlog.append(QStringLiteral("gone-%1@example.com").arg(i));
    fixture.settings.setPendingRemovals(backlog);

    QElapsedTimer clock;
    clock.start();
    fixture.makeList();
    AccountList& list = *fixture.list;
    QSignalSpy arrived(&list, &AccountList::passwordsArrived);
    QVERIFY(arrived.wait(10000));
    const qint64 arrivedAfter = clock.elapsed();
    QCOMPARE(rows(list), QStringLiteral("a:secret a b:secret b"));
    QCOMPARE(Await::addAccount(list, accounts(QStringLiteral("c")).first()).status,
             AccountList::Result::Status::Done);
    QCOMPARE(Await::saveAccount(
                 list, 0, {QStringLiteral("Name a"), QStringLiteral("a"), QStringLiteral("new a")})
                 .status,
             AccountList::Result::Status::Done);
    const qint64 elapsed = clock.elapsed();
    const qsizetype removed = fixture.slow.calls().filter(QStringLiteral("remove ")).size();
    qInfo("passwords after %lld ms, two changes after %lld ms, %lld removals done meanwhile",
          arrivedAfter, elapsed, qlonglong(removed));
    QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
    // The backlog is still being worked through, and what is left of it stays recorded.
    QVERIFY(list.isWorking());
    // Each save of the list leaves the backlog alone.
    QVERIFY2(QFileInfo(fixture.settings.fileName()).size() < 4096,
             qPrintable(QString::number(QFileInfo(fixture.settings.fileName()).size())));
    fixture.list.reset();
    const qsizetype left = fixture.settings.pendingRemovals().size();
    // Never less than what was not removed.
    QVERIFY2(left >= backlog.size() - fixture.slow.calls().filter(QStringLiteral("remove ")).size(),
             qPrintable(QString::number(left)));
}

QTEST_MAIN(AccountListQueueTest)
#include "AccountListQueueTest.moc"
