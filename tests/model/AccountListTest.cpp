#include "AccountList.h"
#include "AccountListStore.h"
#include "Await.h"
#include "ChangeAnswers.h"
#include "CredentialStore.h"
#include "KeyringTestSupport.h"
#include "SampleAccounts.h"
#include "SlowCredentialStore.h"
#include "StandardOutputCapture.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

QString rowIds(const AccountList& list) {
    QString ids;
    for (qsizetype row = 0; row < list.size(); ++row)
        ids += list.at(row).account;
    return ids;
}

// What the next process would read, once this one's keyring calls are done (the deletions after
// a write come after its answer; a handle works through its calls in order).
QList<Account> nextProcessReads(TemporarySettings& settings, CredentialStore& used,
                                const QString& serviceLabel) {
    (void)Await::readAll(used);
    const std::unique_ptr<CredentialStore> keyring = TestCredentials::open(serviceLabel);
    AccountListStore next(settings.settings(), *keyring);
    return Await::read(next);
}

// The real store on a temporary preferences file and a keyring service of the test's own,
// and the list on it once its passwords are known.
struct Fixture {
    explicit Fixture(const QString& stored) {
        if (const QString error = Await::write(store, accounts(stored)); !error.isEmpty())
            qFatal("%s", qPrintable(error));
        list = std::make_unique<AccountList>(store);
        if (!Await::settled(*list))
            qFatal("the list's passwords were not read");
    }

    QList<Account> readBack() { return nextProcessReads(settings, *credentials, serviceLabel); }

    // Every later save fails: a folder stands where the preferences file belongs.
    void breakThePreferences() {
        QVERIFY(QFile::remove(settings.fileName()));
        QVERIFY(QDir().mkdir(settings.fileName()));
    }

    TemporarySettings settings;
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    std::unique_ptr<CredentialStore> credentials = TestCredentials::open(serviceLabel);
    AccountListStore store{settings.settings(), *credentials};
    std::unique_ptr<AccountList> list;
};

// A new process on a stored list, whose keyring answers only when the test lets it.
struct HeldKeyring {
    explicit HeldKeyring(const QString& stored) {
        AccountListStore earlier(settings.settings(), *credentials);
        if (const QString error = Await::write(earlier, accounts(stored)); !error.isEmpty())
            qFatal("%s", qPrintable(error));
        slow.hold();
        list = std::make_unique<AccountList>(store);
    }

    QList<Account> readBack() { return nextProcessReads(settings, slow, serviceLabel); }

    TemporarySettings settings;
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    std::unique_ptr<CredentialStore> credentials = TestCredentials::open(serviceLabel);
    SlowCredentialStore slow{*credentials};
    AccountListStore store{settings.settings(), slow};
    std::unique_ptr<AccountList> list;
};

// What the views are told.
struct Signals {
    explicit Signals(AccountList& list)
        : inserted(&list, &QAbstractItemModel::rowsInserted)
        , removed(&list, &QAbstractItemModel::rowsRemoved)
        , moved(&list, &QAbstractItemModel::rowsMoved)
        , changed(&list, &QAbstractItemModel::dataChanged)
        , reset(&list, &QAbstractItemModel::modelReset) {}

    QString summary() const {
        return QStringLiteral("inserted %1 removed %2 moved %3 changed %4 reset %5")
            .arg(inserted.count())
            .arg(removed.count())
            .arg(moved.count())
            .arg(changed.count())
            .arg(reset.count());
    }

    QSignalSpy inserted, removed, moved, changed, reset;
};

// A change, asked for and waited for.
using Operation = std::function<AccountList::Result(AccountList&)>;

} // namespace

Q_DECLARE_METATYPE(Operation)

class AccountListTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheStoredList() {
        Fixture fixture(QStringLiteral("abc"));
        QCOMPARE(rowIds(*fixture.list), QStringLiteral("abc"));
        QCOMPARE(fixture.list->rowCount(), 3);
        QCOMPARE(fixture.list->index(1).data().toString(), QStringLiteral("Name b"));
        QVERIFY(fixture.list->at(2).password == QStringLiteral("secret c"));
        QCOMPARE(fixture.list->unreadableListNotice(), QString());
    }

    void eachChangeIsOneWriteAndTellsItsRows_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("writes");
        QTest::addColumn<QString>("told");

        const auto add = [](QChar id) {
            return Operation(
                [id](AccountList& list) { return Await::addAccount(list, accounts(id).first()); });
        };
        const auto remove = [](QChar id, qsizetype position) {
            return Operation([id, position](AccountList& list) {
                return Await::deleteAccount(list, accounts(id).first(), position);
            });
        };
        const auto move = [](qsizetype source, qsizetype destination) {
            return Operation([source, destination](AccountList& list) {
                return Await::moveAccount(list, source, destination);
            });
        };
        const auto save = [](QChar selected, qsizetype index, QChar entered) {
            return Operation([selected, index, entered](AccountList& list) {
                return Await::saveAccount(list, accounts(selected).first(), index,
                                          accounts(entered).first());
            });
        };
        const QString none = QStringLiteral("inserted 0 removed 0 moved 0 changed 0 reset 0");
        QTest::newRow("first account")
            << "" << add('a') << "a" << 1 << "inserted 1 removed 0 moved 0 changed 0 reset 0";
        QTest::newRow("added last")
            << "abc" << add('d') << "abcd" << 1 << "inserted 1 removed 0 moved 0 changed 0 reset 0";
        QTest::newRow("last account deleted")
            << "a" << remove('a', 0) << "" << 1 << "inserted 0 removed 1 moved 0 changed 0 reset 0";
        QTest::newRow("deleted in the middle") << "abcd" << remove('c', 2) << "abd" << 1
                                               << "inserted 0 removed 1 moved 0 changed 0 reset 0";
        QTest::newRow("deleted at a stale position: found by ID")
            << "abcd" << remove('c', 0) << "abd" << 1
            << "inserted 0 removed 1 moved 0 changed 0 reset 0";
        QTest::newRow("deleted ID no longer there: written unchanged")
            << "abc" << remove('x', 1) << "abc" << 1 << none;
        QTest::newRow("top to bottom") << "abcde" << move(0, 5) << "bcdea" << 1
                                       << "inserted 0 removed 0 moved 1 changed 0 reset 0";
        QTest::newRow("bottom to top") << "abcde" << move(4, 0) << "eabcd" << 1
                                       << "inserted 0 removed 0 moved 1 changed 0 reset 0";
        QTest::newRow("swap of neighbours") << "abcd" << move(1, 0) << "bacd" << 1
                                            << "inserted 0 removed 0 moved 1 changed 0 reset 0";
        QTest::newRow("just below itself: written unchanged")
            << "abc" << move(1, 2) << "abc" << 1 << none;
        QTest::newRow("onto itself: nothing written") << "abc" << move(1, 1) << "abc" << 0 << none;
        QTest::newRow("beyond the list: nothing written")
            << "abc" << move(0, 4) << "abc" << 0 << none;
        QTest::newRow("ID changed in place") << "abc" << save('b', 1, 'x') << "axc" << 1
                                             << "inserted 0 removed 0 moved 0 changed 1 reset 0";
        QTest::newRow("saved record gone: back at its position")
            << "abc" << save('y', 1, 'y') << "aybc" << 1
            << "inserted 1 removed 0 moved 0 changed 0 reset 0";
        QTest::newRow("duplicate add: nothing written") << "abc" << add('b') << "abc" << 0 << none;
        QTest::newRow("another record's ID saved: nothing written")
            << "abc" << save('a', 0, 'c') << "abc" << 0 << none;
    }

    void eachChangeIsOneWriteAndTellsItsRows() {
        QFETCH(QString, before);
        QFETCH(Operation, operation);
        QFETCH(QString, after);
        QFETCH(int, writes);
        QFETCH(QString, told);

        Fixture fixture(before);
        QAbstractItemModelTester tester(fixture.list.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const Signals spies(*fixture.list);
        int notices = 0;
        const auto registration = fixture.store.observeAccounts([&] { ++notices; });

        const AccountList::Result result = operation(*fixture.list);
        QCoreApplication::processEvents();

        QCOMPARE(result.reason, QString());
        QCOMPARE(rowIds(*fixture.list), after);
        QCOMPARE(notices, writes);
        QCOMPARE(spies.summary(), told);
        const QList<Account> stored = fixture.readBack();
        QCOMPARE(ids(stored), after);
        for (const Account& account : stored)
            QVERIFY(account.password == QStringLiteral("secret ") + account.account);
    }

    void aFailedWriteChangesNothing_data() {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("add") << Operation([](AccountList& list) {
            return Await::addAccount(list, accounts(QStringLiteral("d")).first());
        });
        QTest::newRow("save") << Operation([](AccountList& list) {
            return Await::saveAccount(list, list.at(1), 1, accounts(QStringLiteral("x")).first());
        });
        QTest::newRow("delete") << Operation(
            [](AccountList& list) { return Await::deleteAccount(list, list.at(1), 1); });
        QTest::newRow("move") << Operation(
            [](AccountList& list) { return Await::moveAccount(list, 0, 3); });
    }

    void aFailedWriteChangesNothing() {
        QFETCH(Operation, operation);
        Fixture fixture(QStringLiteral("abc"));
        fixture.breakThePreferences();
        const Signals spies(*fixture.list);

        const AccountList::Result result = operation(*fixture.list);
        QCoreApplication::processEvents();

        QCOMPARE(result.status, AccountList::Result::Status::WriteFailed);
        QVERIFY(!result.reason.isEmpty());
        QCOMPARE(rowIds(*fixture.list), QStringLiteral("abc"));
        QCOMPARE(spies.summary(), QStringLiteral("inserted 0 removed 0 moved 0 changed 0 reset 0"));
    }

    void sharedIdsAreToldApartByPosition() {
        QList<Account> twins = accounts(QStringLiteral("aab"));
        twins[1].customName = QStringLiteral("Second a");
        Fixture fixture({});
        QVERIFY(Await::write(fixture.store, twins).isEmpty());
        QCOMPARE(fixture.list->indexOf(QStringLiteral("a"), 1), 1);

        const Signals spies(*fixture.list);
        QCOMPARE(Await::deleteAccount(*fixture.list, twins[1], 1).status,
                 AccountList::Result::Status::Done);
        QCOMPARE(spies.removed.count(), 1);
        QCOMPARE(spies.removed.first().at(1).toInt(), 1);
        QCOMPARE(fixture.list->at(0).customName, QStringLiteral("Name a"));
        QCOMPARE(rowIds(*fixture.list), QStringLiteral("ab"));
    }

    void aWriteMadeElsewhereReloadsTheList_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("move, delete and add at once") << "abcdef"
                                                      << "fbcdxe";
        QTest::newRow("everything gone") << "abc"
                                         << "";
        QTest::newRow("reversed") << "abcdefghijklmnopqrstuvwxyz"
                                  << "zyxwvutsrqponmlkjihgfedcba";
    }

    void aWriteMadeElsewhereReloadsTheList() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Fixture fixture(before);
        QAbstractItemModelTester tester(fixture.list.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const Signals spies(*fixture.list);
        QVERIFY(Await::write(fixture.store, accounts(after)).isEmpty());
        QTRY_COMPARE(spies.reset.count(), 1);
        QCOMPARE(rowIds(*fixture.list), after);
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.moved.count(), 0);
    }

    void aChangeRightAfterAWriteElsewhereSeesThatWrite() {
        Fixture fixture(QStringLiteral("abc"));
        QObject writer;
        QString written = QStringLiteral("no answer");
        fixture.store.writeAccounts(accounts(QStringLiteral("ab")), &writer,
                                    [&](const QString& reason) { written = reason; });
        // No event loop in between: the change still starts from the list as written.
        QCOMPARE(Await::addAccount(*fixture.list, accounts(QStringLiteral("c")).first()).status,
                 AccountList::Result::Status::Done);
        QTRY_COMPARE(written, QString());
        QCOMPARE(ids(fixture.readBack()), QStringLiteral("abc"));
        QCOMPARE(rowIds(*fixture.list), QStringLiteral("abc"));
    }

    void showsTheRowsBeforeThePasswords() {
        HeldKeyring process(QStringLiteral("abc"));
        const Signals spies(*process.list);
        QSignalSpy arrived(process.list.get(), &AccountList::passwordsArrived);

        QCOMPARE(rowIds(*process.list), QStringLiteral("abc"));
        QVERIFY(!process.list->passwordsKnown());
        for (qsizetype row = 0; row < process.list->size(); ++row)
            QVERIFY(process.list->at(row).password.isEmpty());
        // Asked for once the event loop turns, after the window showing the rows is built.
        QCOMPARE(process.slow.waiting(), QStringList());
        QTRY_COMPARE(process.slow.waiting(), QStringList{QStringLiteral("readAll")});

        process.slow.release();
        QTRY_VERIFY(process.list->passwordsKnown());
        QCOMPARE(arrived.count(), 1);
        for (qsizetype row = 0; row < process.list->size(); ++row)
            QVERIFY(process.list->at(row).password ==
                    QStringLiteral("secret ") + process.list->at(row).account);
        QCOMPARE(spies.summary(), QStringLiteral("inserted 0 removed 0 moved 0 changed 1 reset 0"));
    }

    void changesWaitInLineOnTheListAsTheOnesBeforeLeaveIt() {
        HeldKeyring process(QStringLiteral("abc"));
        AccountList& list = *process.list;
        int notices = 0;
        const auto registration = process.store.observeAccounts([&] { ++notices; });
        QSignalSpy finished(&list, &AccountList::changesFinished);
        ChangeAnswers answers;

        // All asked for while the passwords are still being read; positions are those shown.
        const Account d = accounts(QStringLiteral("d")).first();
        list.addAccount(d, &answers.receiver, answers.to(QStringLiteral("add d")));
        list.deleteAccount(list.at(1), 1, &answers.receiver,
                           answers.to(QStringLiteral("delete b")));
        list.deleteAccount(list.at(1), 1, &answers.receiver,
                           answers.to(QStringLiteral("delete b twice")));
        list.addAccount(d, &answers.receiver, answers.to(QStringLiteral("add d twice")));
        list.moveAccount(0, list.size(), &answers.receiver,
                         answers.to(QStringLiteral("move a to the end")));
        QVERIFY(list.isChanging());
        QCoreApplication::processEvents();
        QCOMPARE(rowIds(list), QStringLiteral("abc"));
        QVERIFY(answers.given.isEmpty());
        QCOMPARE(notices, 0);
        QCOMPARE(process.slow.waiting(), QStringList{QStringLiteral("readAll")});

        process.slow.release();
        QVERIFY(Await::settled(list));
        QCOMPARE(answers.given,
                 (QStringList{QStringLiteral("add d: done"), QStringLiteral("delete b: done"),
                              QStringLiteral("delete b twice: done"),
                              QStringLiteral("add d twice: duplicate"),
                              QStringLiteral("move a to the end: done")}));
        QCOMPARE(notices, 3);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(rowIds(list), QStringLiteral("cda"));
        const QList<Account> stored = process.readBack();
        QCOMPARE(ids(stored), QStringLiteral("cda"));
        for (const Account& account : stored)
            QVERIFY(account.password == QStringLiteral("secret ") + account.account);
    }

    void aFailedChangeLetsTheNextOneThrough() {
        HeldKeyring process(QStringLiteral("abc"));
        process.slow.release();
        QVERIFY(Await::settled(*process.list));
        process.slow.refuse(QStringLiteral("store d"), QStringLiteral("the keyring said no"));
        ChangeAnswers answers;

        process.list->addAccount(accounts(QStringLiteral("d")).first(), &answers.receiver,
                                 answers.to(QStringLiteral("add d")));
        process.list->addAccount(accounts(QStringLiteral("e")).first(), &answers.receiver,
                                 answers.to(QStringLiteral("add e")));
        QVERIFY(Await::settled(*process.list));

        QCOMPARE(answers.given,
                 (QStringList{QStringLiteral("add d: failed"), QStringLiteral("add e: done")}));
        QVERIFY2(answers.reasons[0].contains(QStringLiteral("the keyring said no")),
                 qPrintable(answers.reasons[0]));
        QCOMPARE(rowIds(*process.list), QStringLiteral("abce"));
        QCOMPARE(ids(process.readBack()), QStringLiteral("abce"));
    }

    void anUnreadableListIsANoticeOfTheRead() {
        TemporarySettings settings;
        settings.settings().setValue(QStringLiteral("accounts"), QStringLiteral("not a list"));
        const std::unique_ptr<CredentialStore> credentials =
            TestCredentials::open(KeyringTestSupport::uniqueServiceLabel());
        AccountListStore store(settings.settings(), *credentials);
        StandardOutputCapture quiet;
        const AccountList list(store);
        QCOMPARE(list.size(), 0);
        QVERIFY2(list.unreadableListNotice().contains(QStringLiteral("could not be read")),
                 qPrintable(list.unreadableListNotice()));
    }
};

QTEST_MAIN(AccountListTest)
#include "AccountListTest.moc"
