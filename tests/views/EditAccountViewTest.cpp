#include "EditAccountView.h"
#include "FileWriteWatch.h"
#include "FormTestSupport.h"
#include "ModalAnswerer.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

namespace {

const Account first{QStringLiteral("First"), QStringLiteral("first@example.com"),
                    QStringLiteral("first-pw")};
const Account middle{QStringLiteral("Middle"), QStringLiteral("middle@example.com"),
                     QStringLiteral("middle-pw")};
const Account last{QStringLiteral("Last"), QStringLiteral("last@example.com"),
                   QStringLiteral("last-pw")};
const QList<Account> three{first, middle, last};
const Account editedLast{QStringLiteral("Edited"), last.account, QStringLiteral("edited-pw")};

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
    void cancelOnceTheChangeTookEffectWaitsForIt();
};

void EditAccountViewTest::fillsEntriesOnAppearing() {
    StoreUnderTest data(three);
    QCOMPARE(data.setUpError, QString());
    QVERIFY(Await::settled(data.accounts));
    EditAccountView view(data.accounts, data.accounts.at(1).key, middle);
    QCOMPARE(button(&view, "confirm")->text(), QStringLiteral("Save"));
    view.show();
    QVERIFY(sameRecords({entered(&view)}, {middle}));
    QVERIFY(button(&view, "confirm")->isEnabled());

    // A record with an empty password opens with Save disabled.
    EditAccountView noPassword(data.accounts, data.accounts.at(0).key,
                               {first.customName, first.account, QString()});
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
    StoreUnderTest data(three);
    QCOMPARE(data.setUpError, QString());
    QVERIFY(Await::settled(data.accounts));
    const FileWriteWatch file(data.settings.fileName());

    EditAccountView view(data.accounts, data.accounts.at(position).key, three[position]);
    view.show();
    QSignalSpy dismissed(&view, &EditAccountView::dismissed);
    fill(&view, edited);
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    QTRY_COMPARE(dismissed.size(), 1);
    QVERIFY(Await::settled(data.accounts));
    QVERIFY(file.written());
    QList<Account> expected = three;
    expected[position] = edited;
    const QList<Account> accounts = data.readBack();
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
    const QList<Account> stored{
        first,
        middle,
        last,
        {QStringLiteral("José"), QStringLiteral("jos\u00e9@example.com"), QStringLiteral("pw")}};
    StoreUnderTest data(stored);
    QCOMPARE(data.setUpError, QString());
    QVERIFY(Await::settled(data.accounts));
    const FileWriteWatch file(data.settings.fileName());

    EditAccountView view(data.accounts, data.accounts.at(1).key, middle);
    view.show();
    QSignalSpy dismissed(&view, &EditAccountView::dismissed);
    const Account typed{QStringLiteral("Renamed"), enteredId, QStringLiteral("renamed-pw")};
    fill(&view, typed);
    ModalAnswerer answerer(&view, QStringLiteral("OK"));
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    QTRY_COMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.title(), QStringLiteral("Duplicate Account"));
    QVERIFY(Await::settled(data.accounts));
    QVERIFY(!file.written());
    QCOMPARE(dismissed.size(), 0);
    QVERIFY(view.isVisible());
    QVERIFY(sameRecords({entered(&view)}, {typed}));
    QVERIFY(sameRecords(data.readBack(), stored));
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
    // Records can share an ID only through text stored by something else than the forms.
    const QString shared = QStringLiteral("shared@example.com");
    StoreUnderTest data(
        QStringLiteral(R"([{"customName":"One","account":"%1","password":"pw"},)"
                       R"({"customName":"Between","account":"between@example.com","password":"b"},)"
                       R"({"customName":"Two","account":"%1","password":"pw"}])")
            .arg(shared));
    QCOMPARE(data.setUpError, QString());
    // The list reads the text with its passwords, which moves them into the keyring.
    QVERIFY(Await::settled(data.accounts));
    const QList<Account> stored = data.readBack();
    QCOMPARE(stored.size(), 3);

    EditAccountView view(data.accounts, data.accounts.at(position).key, stored[position]);
    view.show();
    const Account typed{QStringLiteral("Edited"), enteredId, QStringLiteral("pw")};
    fill(&view, typed);
    ModalAnswerer answerer(&view, QStringLiteral("OK"));
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(answerer.answered(), 0);
    QList<Account> expected = stored;
    expected[position] = typed;
    QCOMPARE(describe(data.readBack()), describe(expected));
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
    StoreUnderTest data(three);
    QCOMPARE(data.setUpError, QString());
    QVERIFY(Await::settled(data.accounts));
    // As the other rows of the window delete theirs.
    const auto deleteAllButFirst = [&data] {
        return Await::deleteAccount(data.accounts, 2).status == AccountList::Result::Status::Done &&
               Await::deleteAccount(data.accounts, 1).status == AccountList::Result::Status::Done;
    };

    EditAccountView view(data.accounts, data.accounts.at(2).key, last);
    if (goneBeforeAppearing)
        QVERIFY(deleteAllButFirst());
    view.show();
    if (!goneBeforeAppearing)
        QVERIFY(deleteAllButFirst());
    fill(&view, editedLast);
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);
    QVERIFY(Await::settled(data.accounts));

    const QList<Account> accounts = data.readBack();
    QCOMPARE(describe(accounts), describe(expected));
    QVERIFY(sameRecords(accounts, expected));
}

void EditAccountViewTest::cancelWritesNothing() {
    StoreUnderTest data(three);
    QCOMPARE(data.setUpError, QString());
    QVERIFY(Await::settled(data.accounts));
    const FileWriteWatch file(data.settings.fileName());
    EditAccountView view(data.accounts, data.accounts.at(1).key, middle);
    view.show();
    QSignalSpy dismissed(&view, &EditAccountView::dismissed);
    fill(&view, {QStringLiteral("Renamed"), QStringLiteral("x@example.com"), QStringLiteral("x")});
    QTest::mouseClick(button(&view, "cancel"), Qt::LeftButton);

    QCOMPARE(dismissed.size(), 1);
    QVERIFY(Await::settled(data.accounts));
    QVERIFY(!file.written());
    QVERIFY(sameRecords(data.readBack(), three));
}

void EditAccountViewTest::cancelOnceTheChangeTookEffectWaitsForIt() {
    StoreUnderTest data(three);
    QCOMPARE(data.setUpError, QString());
    QVERIFY(Await::settled(data.accounts));
    EditAccountView view(data.accounts, data.accounts.at(2).key, last);
    view.show();
    QSignalSpy dismissed(&view, &EditAccountView::dismissed);
    fill(&view, editedLast);
    data.keyring.hold();
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);
    QVERIFY(data.keyring.passReads());
    QCOMPARE(data.keyring.waiting(), QStringList{QStringLiteral("store ") + last.account});
    data.keyring.release();
    // The new text is on disk; its answer waits for the event loop, which does not run here.
    QDeadlineTimer limit(30000);
    while (!data.settings.storedValue(QStringLiteral("accounts"))
                .toString()
                .contains(editedLast.customName) &&
           !limit.hasExpired())
        QThread::msleep(5);
    QVERIFY(!limit.hasExpired());

    button(&view, "cancel")->click();
    QCOMPARE(dismissed.size(), 0);
    QVERIFY(!button(&view, "cancel")->isEnabled());
    // It closes as saved, and the row shows what is stored.
    QTRY_COMPARE(dismissed.size(), 1);
    QCOMPARE(data.accounts.at(2).record.customName, editedLast.customName);
    QVERIFY(Await::settled(data.accounts));
    QVERIFY(sameRecords(data.readBack(), {first, middle, editedLast}));
}

QTEST_MAIN(EditAccountViewTest)
#include "EditAccountViewTest.moc"
