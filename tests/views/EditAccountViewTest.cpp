#include "EditAccountView.h"
#include "FormTestSupport.h"
#include "ModalAnswerer.h"

#include <QSignalSpy>

namespace {

const Account first{QStringLiteral("First"), QStringLiteral("first@example.com"),
                    QStringLiteral("first-pw")};
const Account middle{QStringLiteral("Middle"), QStringLiteral("middle@example.com"),
                     QStringLiteral("middle-pw")};
const Account last{QStringLiteral("Last"), QStringLiteral("last@example.com"),
                   QStringLiteral("last-pw")};
const QList<Account> three{first, middle, last};
const Account editedLast{QStringLiteral("Edited"), last.account, QStringLiteral("edited-pw")};

// A store of its own reads what was written, passwords from the credential service. It shares
// the credential store's line of calls, so that it reads after the deletions a write leaves
// running once it has answered.
QList<Account> readBack(StoreUnderTest& data) {
    AccountListStore fresh(data.settings.settings(), *data.credentials);
    return Await::read(fresh);
}

} // namespace

class EditAccountViewTest : public QObject {
    Q_OBJECT
private slots:
    void fillsEntriesOnAppearing();
    void savesInPlaceWithOneWrite_data();
    void savesInPlaceWithOneWrite();
    void refusesAnotherRecordsId_data();
    void refusesAnotherRecordsId();
    void replacesTheOpenedRecordAmongSharedIds_data();
    void replacesTheOpenedRecordAmongSharedIds();
    void keepsARecordThatWentMissing_data();
    void keepsARecordThatWentMissing();
    void cancelWritesNothing();
};

void EditAccountViewTest::fillsEntriesOnAppearing() {
    StoreUnderTest data;
    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(Await::write(data.store, three), QString());
    EditAccountView view(data.accounts, middle, 1);
    QCOMPARE(button(&view, "confirm")->text(), QStringLiteral("Save"));
    view.show();
    QVERIFY(sameRecords({entered(&view)}, {middle}));
    QVERIFY(button(&view, "confirm")->isEnabled());

    // A record with an empty password opens with Save disabled.
    EditAccountView noPassword(data.accounts, {first.customName, first.account, QString()}, 0);
    noPassword.show();
    QCOMPARE(entry(&noPassword, "customName")->text(), first.customName);
    QVERIFY(!button(&noPassword, "confirm")->isEnabled());
}

void EditAccountViewTest::savesInPlaceWithOneWrite_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<Account>("edited");
    QTest::newRow("first, new password")
        << 0 << Account{first.customName, first.account, QStringLiteral("changed-pw")};
    QTest::newRow("middle, new custom name")
        << 1 << Account{QStringLiteral("Renamed"), middle.account, middle.password};
    QTest::newRow("last, everything new")
        << 2
        << Account{QStringLiteral("Renamed"), QStringLiteral("new@example.com"),
                   QStringLiteral("new-pw")};
    QTest::newRow("middle, new ID")
        << 1 << Account{middle.customName, QStringLiteral("moved@example.com"), middle.password};
    QTest::newRow("first, only the ID's letter case")
        << 0 << Account{first.customName, QStringLiteral("First@Example.com"), first.password};
}

void EditAccountViewTest::savesInPlaceWithOneWrite() {
    QFETCH(int, position);
    QFETCH(Account, edited);
    StoreUnderTest data;
    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(Await::write(data.store, three), QString());
    int notices = 0;
    const auto registration = data.store.observeAccounts([&] { ++notices; });

    EditAccountView view(data.accounts, three[position], position);
    view.show();
    QSignalSpy dismissed(&view, &EditAccountView::dismissed);
    fill(&view, edited);
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    QTRY_COMPARE(dismissed.size(), 1);
    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(notices, 1);
    QList<Account> expected = three;
    expected[position] = edited;
    const QList<Account> accounts = readBack(data);
    QCOMPARE(describe(accounts), describe(expected));
    QVERIFY(sameRecords(accounts, expected));
}

void EditAccountViewTest::refusesAnotherRecordsId_data() {
    QTest::addColumn<QString>("enteredId");
    QTest::newRow("another record's ID") << last.account;
    QTest::newRow("another record's ID with a combining mark")
        << QStringLiteral("jose\u0301@example.com");
}

void EditAccountViewTest::refusesAnotherRecordsId() {
    QFETCH(QString, enteredId);
    StoreUnderTest data;
    const QList<Account> stored{
        first,
        middle,
        last,
        {QStringLiteral("José"), QStringLiteral("jos\u00e9@example.com"), QStringLiteral("pw")}};
    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(Await::write(data.store, stored), QString());
    int notices = 0;
    const auto registration = data.store.observeAccounts([&] { ++notices; });

    EditAccountView view(data.accounts, middle, 1);
    view.show();
    QSignalSpy dismissed(&view, &EditAccountView::dismissed);
    const Account typed{QStringLiteral("Renamed"), enteredId, QStringLiteral("renamed-pw")};
    fill(&view, typed);
    ModalAnswerer answerer(&view, QStringLiteral("OK"));
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    QTRY_COMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.title(), QStringLiteral("Duplicate Account"));
    QCOMPARE(notices, 0);
    QCOMPARE(dismissed.size(), 0);
    QVERIFY(view.isVisible());
    QVERIFY(sameRecords({entered(&view)}, {typed}));
    QVERIFY(sameRecords(readBack(data), stored));
}

void EditAccountViewTest::replacesTheOpenedRecordAmongSharedIds_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("enteredId");
    const QString shared = QStringLiteral("shared@example.com");
    QTest::newRow("first of two, ID kept") << 0 << shared;
    QTest::newRow("second of two, ID kept") << 2 << shared;
    QTest::newRow("second of two, ID changed") << 2 << QStringLiteral("own@example.com");
}

void EditAccountViewTest::replacesTheOpenedRecordAmongSharedIds() {
    QFETCH(int, position);
    QFETCH(QString, enteredId);
    StoreUnderTest data;
    // Records can share an ID only through text stored by something else than the forms.
    const QString shared = QStringLiteral("shared@example.com");
    data.settings.settings().setValue(
        QStringLiteral("accounts"),
        QStringLiteral(R"([{"customName":"One","account":"%1","password":"pw"},)"
                       R"({"customName":"Between","account":"between@example.com","password":"b"},)"
                       R"({"customName":"Two","account":"%1","password":"pw"}])")
            .arg(shared));
    // The list reads the text with its passwords, which moves them into the keyring.
    QVERIFY(Await::settled(data.accounts));
    const QList<Account> stored = data.store.readAccounts();
    QCOMPARE(stored.size(), 3);

    EditAccountView view(data.accounts, stored[position], position);
    view.show();
    const Account typed{QStringLiteral("Edited"), enteredId, QStringLiteral("pw")};
    fill(&view, typed);
    ModalAnswerer answerer(&view, QStringLiteral("OK"));
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(answerer.answered(), 0);
    QList<Account> expected = stored;
    expected[position] = typed;
    QCOMPARE(describe(data.store.readAccounts()), describe(expected));
}

void EditAccountViewTest::keepsARecordThatWentMissing_data() {
    QTest::addColumn<bool>("goneBeforeAppearing");
    QTest::addColumn<QList<Account>>("expected");
    // Gone before the form appeared, it finds no position and goes first.
    QTest::newRow("gone before appearing") << true << QList<Account>{editedLast, first};
    // Gone while the form was open, its position lies beyond the shorter list: it goes last.
    QTest::newRow("gone while open") << false << QList<Account>{first, editedLast};
}

void EditAccountViewTest::keepsARecordThatWentMissing() {
    QFETCH(bool, goneBeforeAppearing);
    QFETCH(QList<Account>, expected);
    StoreUnderTest data;
    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(Await::write(data.store, three), QString());

    EditAccountView view(data.accounts, last, 2);
    if (goneBeforeAppearing)
        QCOMPARE(Await::write(data.store, {first}), QString());
    view.show();
    if (!goneBeforeAppearing)
        QCOMPARE(Await::write(data.store, {first}), QString());
    fill(&view, editedLast);
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);
    QVERIFY(Await::settled(data.accounts));

    const QList<Account> accounts = readBack(data);
    QCOMPARE(describe(accounts), describe(expected));
    QVERIFY(sameRecords(accounts, expected));
}

void EditAccountViewTest::cancelWritesNothing() {
    StoreUnderTest data;
    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(Await::write(data.store, three), QString());
    int notices = 0;
    const auto registration = data.store.observeAccounts([&] { ++notices; });
    EditAccountView view(data.accounts, middle, 1);
    view.show();
    QSignalSpy dismissed(&view, &EditAccountView::dismissed);
    fill(&view, {QStringLiteral("Renamed"), QStringLiteral("x@example.com"), QStringLiteral("x")});
    QTest::mouseClick(button(&view, "cancel"), Qt::LeftButton);

    QCOMPARE(dismissed.size(), 1);
    QCOMPARE(notices, 0);
    QVERIFY(sameRecords(readBack(data), three));
}

QTEST_MAIN(EditAccountViewTest)
#include "EditAccountViewTest.moc"
