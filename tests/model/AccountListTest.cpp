#include "AccountList.h"
#include "AccountListStore.h"
#include "Await.h"
#include "ChangeAnswers.h"
#include "CredentialStore.h"
#include "FileVersion.h"
#include "KeyringTestSupport.h"
#include "SampleAccounts.h"
#include "SlowCredentialStore.h"
#include "StandardOutputCapture.h"
#include "StoredList.h"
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
        ids += list.at(row).record.account;
    return ids;
}

// The real store on a temporary preferences file and a keyring service of the test's own,
// and the list on it once its passwords are known.
struct Fixture {
    explicit Fixture(const QString& stored) {
        if (const QString error =
                StoredList::write(settings.settings(), *credentials, accounts(stored));
            !error.isEmpty())
            qFatal("%s", qPrintable(error));
        list = std::make_unique<AccountList>(store, *credentials);
        if (!Await::settled(*list))
            qFatal("the list's passwords were not read");
    }
    ~Fixture() {
        list.reset();
        KeyringTestSupport::clearService(serviceLabel);
    }

    QList<Account> readBack() { return StoredList::read(settings.fileName(), *credentials); }

    // Every later save fails: a folder stands where the preferences file belongs.
    void breakThePreferences() {
        QVERIFY(QFile::remove(settings.fileName()));
        QVERIFY(QDir().mkdir(settings.fileName()));
    }

    TemporarySettings settings;
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    std::unique_ptr<CredentialStore> credentials = TestCredentials::open(serviceLabel);
    AccountListStore store{settings.settings()};
    std::unique_ptr<AccountList> list;
};

// A new process on a stored list, whose keyring answers only when the test lets it.
struct HeldKeyring {
    explicit HeldKeyring(const QString& stored) {
        if (const QString error =
                StoredList::write(settings.settings(), *credentials, accounts(stored));
            !error.isEmpty())
            qFatal("%s", qPrintable(error));
        slow.hold();
        list = std::make_unique<AccountList>(store, slow);
        if (!Await::listRead(*list))
            qFatal("the list was not read");
    }
    // A list still waiting for the keyring would wait for ever on the way out.
    ~HeldKeyring() {
        slow.release();
        list.reset();
        KeyringTestSupport::clearService(serviceLabel);
    }

    QList<Account> readBack() { return StoredList::read(settings.fileName(), *credentials); }

    TemporarySettings settings;
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    std::unique_ptr<CredentialStore> credentials = TestCredentials::open(serviceLabel);
    SlowCredentialStore slow{*credentials};
    AccountListStore store{settings.settings()};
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
        QVERIFY(fixture.list->at(2).record.password == QStringLiteral("secret c"));
        QCOMPARE(fixture.list->at(2).password, AccountRow::Password::Known);
        QVERIFY(!fixture.list->storedListUnreadable());
    }

    void eachChangeIsOneWriteAndTellsItsRows_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("told");

        const auto add = [](QChar id) {
            return Operation(
                [id](AccountList& list) { return Await::addAccount(list, accounts(id).first()); });
        };
        const auto remove = [](qsizetype position) {
            return Operation(
                [position](AccountList& list) { return Await::deleteAccount(list, position); });
        };
        const auto move = [](qsizetype source, qsizetype destination) {
            return Operation([source, destination](AccountList& list) {
                return Await::moveAccount(list, source, destination);
            });
        };
        const auto save = [](qsizetype position, QChar entered) {
            return Operation([position, entered](AccountList& list) {
                return Await::saveAccount(list, position, accounts(entered).first());
            });
        };
        // The row is deleted by a change asked for before the save, which puts the record back
        // where the row stood.
        const auto saveAfterDelete = [](qsizetype position, QChar entered) {
            return Operation([position, entered](AccountList& list) {
                const quint64 key = list.at(position).key;
                QObject receiver;
                list.deleteAccount(key, &receiver, [](const AccountList::Result&) {});
                std::optional<AccountList::Result> saved;
                (void)list.saveAccount(key, position, accounts(entered).first(), &receiver,
                                       [&](const AccountList::Result& result) { saved = result; });
                return QTest::qWaitFor([&] { return saved.has_value(); }, 30000)
                           ? *saved
                           : AccountList::Result{AccountList::Result::Status::Failed, {}, {}};
            });
        };
        const QString none = QStringLiteral("inserted 0 removed 0 moved 0 changed 0 reset 0");
        QTest::newRow("first account")
            << "" << add('a') << "a" << true << "inserted 1 removed 0 moved 0 changed 0 reset 0";
        QTest::newRow("added last") << "abc" << add('d') << "abcd" << true
                                    << "inserted 1 removed 0 moved 0 changed 0 reset 0";
        QTest::newRow("last account deleted")
            << "a" << remove(0) << "" << true << "inserted 0 removed 1 moved 0 changed 0 reset 0";
        QTest::newRow("deleted in the middle") << "abcd" << remove(2) << "abd" << true
                                               << "inserted 0 removed 1 moved 0 changed 0 reset 0";
        QTest::newRow("top to bottom") << "abcde" << move(0, 5) << "bcdea" << true
                                       << "inserted 0 removed 0 moved 1 changed 0 reset 0";
        QTest::newRow("bottom to top") << "abcde" << move(4, 0) << "eabcd" << true
                                       << "inserted 0 removed 0 moved 1 changed 0 reset 0";
        QTest::newRow("swap of neighbours") << "abcd" << move(1, 0) << "bacd" << true
                                            << "inserted 0 removed 0 moved 1 changed 0 reset 0";
        QTest::newRow("just below itself: written unchanged")
            << "abc" << move(1, 2) << "abc" << true << none;
        QTest::newRow("onto itself: nothing written")
            << "abc" << move(1, 1) << "abc" << false << none;
        QTest::newRow("before a row that is gone: nothing written")
            << "abc" << move(0, 4) << "abc" << false << none;
        QTest::newRow("ID changed in place") << "abc" << save(1, 'x') << "axc" << true
                                             << "inserted 0 removed 0 moved 0 changed 1 reset 0";
        QTest::newRow("saved row deleted meanwhile: back at its position")
            << "abc" << saveAfterDelete(1, 'y') << "ayc" << true
            << "inserted 1 removed 1 moved 0 changed 0 reset 0";
        QTest::newRow("duplicate add: nothing written")
            << "abc" << add('b') << "abc" << false << none;
        QTest::newRow("another record's ID saved: nothing written")
            << "abc" << save(0, 'c') << "abc" << false << none;
    }

    void eachChangeIsOneWriteAndTellsItsRows() {
        QFETCH(QString, before);
        QFETCH(Operation, operation);
        QFETCH(QString, after);
        QFETCH(bool, written);
        QFETCH(QString, told);

        Fixture fixture(before);
        QAbstractItemModelTester tester(fixture.list.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const Signals spies(*fixture.list);
        const std::optional<FileVersion> file = FileVersion::at(fixture.settings.fileName());

        const AccountList::Result result = operation(*fixture.list);
        QVERIFY(Await::settled(*fixture.list));

        QCOMPARE(result.status == AccountList::Result::Status::Failed, false);
        QCOMPARE(rowIds(*fixture.list), after);
        QCOMPARE(FileVersion::at(fixture.settings.fileName()) != file, written);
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
            return Await::saveAccount(list, 1, accounts(QStringLiteral("x")).first());
        });
        QTest::newRow("delete") << Operation(
            [](AccountList& list) { return Await::deleteAccount(list, 1); });
        QTest::newRow("move") << Operation(
            [](AccountList& list) { return Await::moveAccount(list, 0, 3); });
    }

    void aFailedWriteChangesNothing() {
        QFETCH(Operation, operation);
        Fixture fixture(QStringLiteral("abc"));
        fixture.breakThePreferences();
        const Signals spies(*fixture.list);

        const AccountList::Result result = operation(*fixture.list);
        QVERIFY(Await::settled(*fixture.list));

        QCOMPARE(result.status, AccountList::Result::Status::Failed);
        QCOMPARE(result.failure.kind, WriteFailure::Kind::ListNotWritten);
        QCOMPARE(result.failure.path, fixture.settings.fileName());
        QCOMPARE(rowIds(*fixture.list), QStringLiteral("abc"));
        QCOMPARE(spies.summary(), QStringLiteral("inserted 0 removed 0 moved 0 changed 0 reset 0"));
        QVERIFY(QDir(fixture.settings.fileName()).removeRecursively());
        QCOMPARE(ids(fixture.readBack()), QStringLiteral("abc"));
    }

    void ownIdInAnotherSpellingIsSavedInPlace() {
        // The user types their own ID again, with the accent as a separate mark.
        const QString precomposed = QStringLiteral("jos\u00e9@example.com");
        const QString decomposed = QStringLiteral("jose\u0301@example.com");
        Fixture fixture({});
        fixture.list.reset();
        QVERIFY(StoredList::write(fixture.settings.settings(), *fixture.credentials,
                                  {accounts(QStringLiteral("a")).first(),
                                   {QStringLiteral("José"), precomposed, QStringLiteral("pw-j")}})
                    .isEmpty());
        fixture.list = std::make_unique<AccountList>(fixture.store, *fixture.credentials);
        QVERIFY(Await::settled(*fixture.list));

        const AccountList::Result result = Await::saveAccount(
            *fixture.list, 1,
            {QStringLiteral("José renamed"), decomposed, QStringLiteral("pw-j2")});
        QCOMPARE(result.status, AccountList::Result::Status::Done);
        QCOMPARE(fixture.list->size(), 2);
        QCOMPARE(fixture.list->at(1).record.customName, QStringLiteral("José renamed"));
        const QList<Account> stored = fixture.readBack();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[1].account, decomposed);
        QVERIFY(stored[1].password == QStringLiteral("pw-j2"));
    }

    void sharedIdsAreToldApartByTheirRows() {
        QList<Account> twins = accounts(QStringLiteral("aab"));
        twins[1].customName = QStringLiteral("Second a");
        Fixture fixture({});
        fixture.list.reset();
        QVERIFY(
            StoredList::write(fixture.settings.settings(), *fixture.credentials, twins).isEmpty());
        fixture.list = std::make_unique<AccountList>(fixture.store, *fixture.credentials);
        QVERIFY(Await::settled(*fixture.list));

        const Signals spies(*fixture.list);
        QCOMPARE(Await::deleteAccount(*fixture.list, 1).status, AccountList::Result::Status::Done);
        QCOMPARE(spies.removed.count(), 1);
        QCOMPARE(spies.removed.first().at(1).toInt(), 1);
        QCOMPARE(fixture.list->at(0).record.customName, QStringLiteral("Name a"));
        QCOMPARE(rowIds(*fixture.list), QStringLiteral("ab"));
    }

    void showsTheRowsBeforeThePasswords() {
        HeldKeyring process(QStringLiteral("abc"));
        const Signals spies(*process.list);
        QSignalSpy arrived(process.list.get(), &AccountList::passwordsArrived);

        QCOMPARE(rowIds(*process.list), QStringLiteral("abc"));
        QVERIFY(!process.list->passwordsRead());
        for (qsizetype row = 0; row < process.list->size(); ++row) {
            QCOMPARE(process.list->at(row).password, AccountRow::Password::NotRead);
            QVERIFY(process.list->at(row).record.password.isEmpty());
        }
        QTRY_COMPARE(process.slow.waiting(), QStringList{QStringLiteral("readAll")});

        process.slow.release();
        QTRY_VERIFY(process.list->passwordsRead());
        QCOMPARE(arrived.count(), 1);
        for (qsizetype row = 0; row < process.list->size(); ++row)
            QVERIFY(process.list->at(row).record.password ==
                    QStringLiteral("secret ") + process.list->at(row).record.account);
        QCOMPARE(spies.summary(), QStringLiteral("inserted 0 removed 0 moved 0 changed 1 reset 0"));
    }

    void changesWaitInLineOnTheListAsTheOnesBeforeLeaveIt() {
        HeldKeyring process(QStringLiteral("abc"));
        AccountList& list = *process.list;
        const std::optional<FileVersion> file = FileVersion::at(process.settings.fileName());
        QSignalSpy finished(&list, &AccountList::changesFinished);
        ChangeAnswers answers;

        // All asked for while the passwords are still being read; positions are those shown.
        const Account d = accounts(QStringLiteral("d")).first();
        (void)list.addAccount(d, &answers.receiver, answers.to(QStringLiteral("add d")));
        list.deleteAccount(list.at(1).key, &answers.receiver,
                           answers.to(QStringLiteral("delete b")));
        list.deleteAccount(list.at(1).key, &answers.receiver,
                           answers.to(QStringLiteral("delete b twice")));
        (void)list.addAccount(d, &answers.receiver, answers.to(QStringLiteral("add d twice")));
        list.moveAccount(list.at(0).key, 0, &answers.receiver,
                         answers.to(QStringLiteral("move a to the end")));
        QVERIFY(list.hasUnsavedChanges());
        QTRY_COMPARE(process.slow.waiting(), QStringList{QStringLiteral("readAll")});
        QCOMPARE(rowIds(list), QStringLiteral("abc"));
        QVERIFY(answers.given.isEmpty());
        QVERIFY(FileVersion::at(process.settings.fileName()) == file);

        process.slow.release();
        QVERIFY(Await::settled(list));
        QCOMPARE(answers.given,
                 (QStringList{QStringLiteral("add d: done"), QStringLiteral("delete b: done"),
                              QStringLiteral("delete b twice: done"),
                              QStringLiteral("add d twice: duplicate"),
                              QStringLiteral("move a to the end: done")}));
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

        (void)process.list->addAccount(accounts(QStringLiteral("d")).first(), &answers.receiver,
                                       answers.to(QStringLiteral("add d")));
        (void)process.list->addAccount(accounts(QStringLiteral("e")).first(), &answers.receiver,
                                       answers.to(QStringLiteral("add e")));
        QVERIFY(Await::settled(*process.list));

        QCOMPARE(answers.given,
                 (QStringList{QStringLiteral("add d: failed"), QStringLiteral("add e: done")}));
        // The refusal by its kind; the store's own words are not the user's.
        QVERIFY2(answers.reasons[0].contains(QStringLiteral("the system keyring refused it")),
                 qPrintable(answers.reasons[0]));
        QVERIFY2(answers.reasons[0].contains(QStringLiteral("“d”")),
                 qPrintable(answers.reasons[0]));
        QCOMPARE(rowIds(*process.list), QStringLiteral("abce"));
        QCOMPARE(ids(process.readBack()), QStringLiteral("abce"));
    }

    void anUnreadableListIsANoticeOfTheRead() {
        TemporarySettings settings;
        settings.settings().setValue(QStringLiteral("accounts"), QStringLiteral("not a list"));
        const std::unique_ptr<CredentialStore> credentials =
            TestCredentials::open(KeyringTestSupport::uniqueServiceLabel());
        AccountListStore store(settings.settings());
        StandardOutputCapture quiet;
        AccountList list(store, *credentials);
        QVERIFY(Await::listRead(list));
        QCOMPARE(list.size(), 0);
        QVERIFY(list.storedListUnreadable());
        QVERIFY(QFile::exists(list.keptCopy()));
        QVERIFY(Await::settled(list));
    }
};

QTEST_MAIN(AccountListTest)
#include "AccountListTest.moc"
