#include "AccountList.h"
#include "AccountListStore.h"
#include "Await.h"
#include "ChangeAnswers.h"
#include "FullDisk.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"
#include "SampleAccounts.h"
#include "SlowCredentialStore.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// "a:secret a b:secret b", the records with their passwords.
QString describe(const QList<Account>& accounts) {
    QStringList records;
    for (const Account& account : accounts)
        records.append(account.account + QLatin1Char(':') + account.password);
    return records.join(QLatin1Char(' '));
}

QString rows(const AccountList& list) {
    QList<Account> shown;
    for (qsizetype row = 0; row < list.size(); ++row)
        shown.append(list.at(row));
    return describe(shown);
}

// A list stored with its passwords in the real keyring; the list under test reaches the
// keyring through a slow store that the test holds and lets through.
struct Fixture {
    explicit Fixture(const QString& stored) {
        const std::unique_ptr<CredentialStore> keyring = TestCredentials::open(serviceLabel);
        AccountListStore earlier(settings.settings(), *keyring);
        if (const QString error = Await::write(earlier, accounts(stored)); !error.isEmpty())
            qFatal("%s", qPrintable(error));
    }
    ~Fixture() { KeyringTestSupport::clearService(serviceLabel); }

    void makeList() { list = std::make_unique<AccountList>(store); }

    // What a process started now would read: killed at this moment, this is what is left.
    QString nextProcessReads() {
        const std::unique_ptr<CredentialStore> keyring = TestCredentials::open(serviceLabel);
        QSettings file(settings.fileName(), QSettings::IniFormat);
        AccountListStore next(file, *keyring);
        return describe(Await::read(next));
    }

    QStringList itemsInTheKeyring() {
        const std::unique_ptr<CredentialStore> keyring = TestCredentials::open(serviceLabel);
        QStringList items = Await::readAll(*keyring).secrets.keys();
        items.sort();
        return items;
    }

    TemporarySettings settings;
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    std::unique_ptr<CredentialStore> credentials = TestCredentials::open(serviceLabel);
    SlowCredentialStore slow{*credentials};
    AccountListStore store{settings.settings(), slow};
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
    void failedWriteUndoesWhatItDid_data();
    void failedWriteUndoesWhatItDid();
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
    Account renamed = list.at(1);
    renamed.customName = QStringLiteral("Renamed");
    list.saveAccount(list.at(1), 1, renamed, &answers.receiver,
                     answers.to(QStringLiteral("edit b")));
    list.deleteAccount(list.at(0), 0, &answers.receiver, answers.to(QStringLiteral("delete a")));
    list.moveAccount(1, 3, &answers.receiver, answers.to(QStringLiteral("move b")));
    QCOMPARE(answers.given, QStringList());
    fixture.slow.release();
    QVERIFY(Await::settled(list));

    QCOMPARE(answers.given,
             QStringList({QStringLiteral("edit b: done"), QStringLiteral("delete a: done"),
                          QStringLiteral("move b: done")}));
    QCOMPARE(list.at(1).customName, QStringLiteral("Renamed"));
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
    list.addAccount(added, &answers.receiver, answers.to(QStringLiteral("add d")));
    list.deleteAccount(list.at(0), 0, &answers.receiver, answers.to(QStringLiteral("delete a")));
    // Refused once the first add is in: computed on the list as the changes before it leave it.
    list.addAccount({QStringLiteral("Other"), QStringLiteral("d"), QStringLiteral("other")},
                    &answers.receiver, answers.to(QStringLiteral("add d again")));
    list.moveAccount(2, 1, &answers.receiver, answers.to(QStringLiteral("move c above b")));
    QVERIFY(list.isChanging());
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
    QCOMPARE(fixture.slow.calls().mid(callsBefore),
             QStringList({QStringLiteral("store d"), QStringLiteral("remove a")}));
    QTRY_COMPARE(fixture.itemsInTheKeyring(),
                 QStringList({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    QCOMPARE(fixture.nextProcessReads(), rows(list));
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
    list.saveAccount(list.at(2), 2,
                     {QStringLiteral("Name b"), QStringLiteral("b"), QStringLiteral("new b")},
                     &answers.receiver, answers.to(QStringLiteral("b")));
    list.deleteAccount(list.at(0), 0, &answers.receiver, answers.to(QStringLiteral("first")));
    list.deleteAccount(list.at(0), 0, &answers.receiver, answers.to(QStringLiteral("second")));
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
    list.saveAccount(list.at(1), 1,
                     {QStringLiteral("Name e"), QStringLiteral("e"), QStringLiteral("new e")},
                     &answers.receiver, answers.to(QStringLiteral("edit")));

    QCOMPARE(fixture.slow.waiting(), QStringList{QStringLiteral("store e")});
    QCOMPARE(fixture.nextProcessReads(), before);
    QVERIFY(fixture.slow.passOne());
    QTRY_COMPARE(fixture.slow.waiting(), QStringList{QStringLiteral("remove b")});
    // The new list is in effect, and shown, before its old item goes.
    QCOMPARE(answers.given, QStringList{QStringLiteral("edit: done")});
    QCOMPARE(rows(list), after);
    QCOMPARE(fixture.nextProcessReads(), after);
    QCOMPARE(fixture.itemsInTheKeyring(),
             QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("e")}));
    QVERIFY(fixture.slow.passOne());
    QTRY_COMPARE(fixture.itemsInTheKeyring(),
                 QStringList({QStringLiteral("a"), QStringLiteral("e")}));
    QCOMPARE(fixture.nextProcessReads(), after);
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
    QCOMPARE(rows(list), QStringLiteral("locked@example.com:"));

    QCOMPARE(collection.unlockAndRead(fixture.serviceLabel, lockedId), QStringLiteral("pw-locked"));
    QCOMPARE(Await::addAccount(list, accounts(QStringLiteral("b")).first()).status,
             AccountList::Result::Status::Done);
    QVERIFY(Await::settled(list));
    QCOMPARE(rows(list), QStringLiteral("locked@example.com:pw-locked b:secret b"));
}

void AccountListQueueTest::failedWriteUndoesWhatItDid_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("the second secret refused") << QStringLiteral("second secret");
    QTest::newRow("the text cannot be written") << QStringLiteral("text");
}

void AccountListQueueTest::failedWriteUndoesWhatItDid() {
    QFETCH(QString, fault);
    Fixture fixture(QStringLiteral("ab"));
    QCOMPARE(Await::readPasswords(fixture.store), QString());
    const QString before = QStringLiteral("a:secret a b:secret b");
    QList<Account> changed = accounts(QStringLiteral("ab"));
    changed[0].password = QStringLiteral("new a");
    changed[1].password = QStringLiteral("new b");
    std::optional<FullDisk> fullDisk;
    if (fault == QLatin1String("text"))
        fullDisk.emplace();

    fixture.slow.hold();
    QObject receiver;
    std::optional<QString> answer;
    fixture.store.writeAccounts(changed, &receiver,
                                [&](const QString& reason) { answer = reason; });
    QCOMPARE(fixture.slow.waiting().size(), 1);
    // The secrets go one after another: the first refusal ends the write.
    const QString first = fixture.slow.waiting().first();
    const QString second =
        first == QLatin1String("store a") ? QStringLiteral("store b") : QStringLiteral("store a");
    if (fault == QLatin1String("second secret"))
        fixture.slow.refuse(second, QStringLiteral("the keyring said no"));
    fixture.slow.release();
    QTRY_VERIFY(answer.has_value());
    fullDisk.reset();
    QVERIFY(!answer->isEmpty());
    if (fault == QLatin1String("second secret"))
        QVERIFY2(answer->contains(QStringLiteral("the keyring said no")), qPrintable(*answer));

    // The secret stored first was put back.
    QTRY_COMPARE(fixture.slow.waiting(), QStringList());
    QCOMPARE(fixture.slow.calls().last(), first);
    QCOMPARE(fixture.nextProcessReads(), before);
    const std::unique_ptr<CredentialStore> keyring = TestCredentials::open(fixture.serviceLabel);
    QCOMPARE(Await::find(*keyring, QStringLiteral("a")).secret, QStringLiteral("secret a"));
    QCOMPARE(Await::find(*keyring, QStringLiteral("b")).secret, QStringLiteral("secret b"));
}

QTEST_MAIN(AccountListQueueTest)
#include "AccountListQueueTest.moc"
