/*
 * Drives the add-account form through its widgets and compares what comes of it with the stored
 * list. Each test builds a StoreUnderTest, checks setUpError, waits for the list to settle and
 * only then opens an AddAccountView on data.accounts. A press on confirm or cancel is judged by
 * the dismissed signal, by the state of the entries and by what can be read back afterwards. An
 * add finishes later than the click that asks for it, so the tests wait for the list again before
 * they look at the file.
 */
#include "AddAccountView.h"
#include "FileWriteWatch.h"
#include "FormTestSupport.h"
#include "ModalAnswerer.h"

#include <QSignalSpy>

namespace {

const Account home{QStringLiteral("Home"), QStringLiteral("me@example.com"),
                   QStringLiteral("home-pw")};
const Account work{QStringLiteral("Work"), QStringLiteral("work@example.com"),
                   QStringLiteral("work-pw")};
// Compared character for character with the alert's informative text, so a change of wording has
// to be made here and in the form together.
const QString duplicateText = QStringLiteral(
    "You have already added this account, please try add another account or edit this one");

} // namespace

class AddAccountViewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot with _data added to a test's name before that test, then runs the
    // test once for each row it made. The pairing is by name alone, so rename both together.
    void appendsLast_data();
    void appendsLast();
    void refusesOnlyTheSameAccountId_data();
    void refusesOnlyTheSameAccountId();
    void cancelWritesNothingAndTheNextFormStartsEmpty();
};

void AddAccountViewTest::appendsLast_data() {
    // QFETCH finds a column by its name and type; both must match the variable that the test
    // fetches.
    QTest::addColumn<QList<Account>>("stored");
    QTest::addColumn<Account>("added");
    QTest::newRow("empty list") << QList<Account>() << home;
    QTest::newRow("after two records")
        << QList<Account>{home, work}
        << Account{QStringLiteral("我的账户"), QStringLiteral("new@example.com"),
                   QStringLiteral("new-pw")};
    // Custom names may repeat: the second record is also called Home, and its different ID is
    // enough for it to be accepted.
    QTest::newRow("custom name already used")
        << QList<Account>{home}
        << Account{home.customName, QStringLiteral("other@example.com"),
                   QStringLiteral("other-pw")};
    // One, two and three spaces: the lengths differ, so trimmed or swapped fields would show in
    // the stored record.
    QTest::newRow("spaces only, kept as typed")
        << QList<Account>{home}
        << Account{QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("   ")};
}

// Adds an account while the keyring is held, to see the form halfway, then releases the keyring
// and reads the list back.
void AddAccountViewTest::appendsLast() {
    QFETCH(QList<Account>, stored);
    QFETCH(Account, added);
    StoreUnderTest data(stored);
    QCOMPARE(data.setUpError, QString());
    QVERIFY(Await::settled(data.accounts));

    AddAccountView view(data.accounts);
    QCOMPARE(button(&view, "confirm")->text(), QStringLiteral("Add"));
    QSignalSpy dismissed(&view, &AddAccountView::dismissed);
    fill(&view, added);
    // Held before the click, so that storing the password stops in the keyring and the form stays
    // in its saving state for the checks below.
    data.keyring.hold();
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    // While the keyring stores the password, the form says so and takes no second press; only
    // Cancel takes input.
    for (const char* name : {"customName", "account", "password"})
        QVERIFY2(!entry(&view, name)->isEnabled(), name);
    QVERIFY(!button(&view, "confirm")->isEnabled());
    QVERIFY(button(&view, "cancel")->isEnabled());
    QVERIFY(!view.findChild<QWidget*>(QStringLiteral("saving"))->isHidden());
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);
    QVERIFY(data.keyring.passReads());
    // One waiting call, not two: the second press on the disabled button asked for nothing more.
    QCOMPARE(data.keyring.waiting(), QStringList{QStringLiteral("store ") + added.account});
    // The form may not report that it is done before the password is stored. If it did, a store
    // that fails later would have no form left to return to.
    QCOMPARE(dismissed.size(), 0);
    data.keyring.release();
    // The signal comes through the event loop after the release, hence the retrying comparison.
    QTRY_COMPARE(dismissed.size(), 1);
    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(data.accounts.size(), stored.size() + 1);
    // A store of its own reads what was written, passwords from the credential service.
    const std::unique_ptr<CredentialStore> credentials = TestCredentials::open(data.serviceLabel);
    // The new record goes last: with Home and Work stored, the list read back has three records
    // and the added one is at index 2.
    const QList<Account> expected = stored + QList<Account>{added};
    const QList<Account> accounts = StoredList::read(data.settings.fileName(), *credentials);
    QCOMPARE(describe(accounts), describe(expected));
    QVERIFY(sameRecords(accounts, expected));
}

void AddAccountViewTest::refusesOnlyTheSameAccountId_data() {
    QTest::addColumn<QString>("storedId");
    QTest::addColumn<QString>("enteredId");
    QTest::addColumn<bool>("duplicate");
    // The same visible text in two encodings: one code point U+00E9 here, a plain e followed by
    // the combining accent U+0301 below. They are canonically equivalent in Unicode but differ
    // under a plain string comparison.
    const QString precomposed = QStringLiteral("jos\u00e9@example.com");
    const QString combining = QStringLiteral("jose\u0301@example.com");
    QTest::newRow("same ID") << home.account << home.account << true;
    QTest::newRow("precomposed stored, combining mark entered") << precomposed << combining << true;
    QTest::newRow("combining mark stored, precomposed entered") << combining << precomposed << true;
    // Only canonical equivalence makes two IDs the same. Letter case and outer spaces count as
    // differences, so neither may be folded or trimmed away before the comparison.
    QTest::newRow("letter case differs")
        << home.account << QStringLiteral("Me@example.com") << false;
    QTest::newRow("leading space") << home.account << QStringLiteral(" me@example.com") << false;
    QTest::newRow("trailing space") << home.account << QStringLiteral("me@example.com ") << false;
    QTest::newRow("other ID") << home.account << QStringLiteral("you@example.com") << false;
}

// One body for both outcomes: an accepted ID ends in the early return, and a refused one goes on
// to the alert and the untouched store.
void AddAccountViewTest::refusesOnlyTheSameAccountId() {
    QFETCH(QString, storedId);
    QFETCH(QString, enteredId);
    QFETCH(bool, duplicate);
    // The record that may clash is the second one, so a check that looked at the first record
    // alone would miss it.
    const QList<Account> stored{work, {home.customName, storedId, home.password}};
    StoreUnderTest data(stored);
    QCOMPARE(data.setUpError, QString());
    QVERIFY(Await::settled(data.accounts));
    // The raw stored value from before the press, compared again after the refusal.
    const QVariant storedText = data.settings.storedValue(QStringLiteral("accounts"));

    AddAccountView view(data.accounts);
    view.show();
    QSignalSpy dismissed(&view, &AddAccountView::dismissed);
    // Custom name and password differ from the stored record's: only the ID counts.
    const Account typed{QStringLiteral("Another"), enteredId, QStringLiteral("another-pw")};
    fill(&view, typed);
    // Watches from here on, so that the writes of the set-up do not count.
    const FileWriteWatch file(data.settings.fileName());

    // In place before the click, since a modal alert can keep the click from returning until its
    // button is pressed.
    ModalAnswerer answerer(&view, QStringLiteral("OK"));
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    if (!duplicate) {
        QTRY_COMPARE(dismissed.size(), 1);
        // No alert may have come up on the way to an accepted account.
        QCOMPARE(answerer.answered(), 0);
        QVERIFY(Await::settled(data.accounts));
        QCOMPARE(describe(data.readBack()), describe(stored + QList<Account>{typed}));
        return;
    }
    QTRY_COMPARE(answerer.answered(), 1);
    // The title is the alert's main text, the message its informative text.
    QCOMPARE(answerer.title(), QStringLiteral("Duplicate Account"));
    QCOMPARE(answerer.text(), QStringLiteral("Duplicate Account"));
    QCOMPARE(answerer.informativeText(), duplicateText);
    QVERIFY(Await::settled(data.accounts));
    QVERIFY(!file.written());
    QCOMPARE(data.settings.storedValue(QStringLiteral("accounts")), storedText);
    QCOMPARE(dismissed.size(), 0);
    // The form stays as typed, ready for another try, and a second press asks again.
    QVERIFY(view.isVisible());
    QVERIFY(sameRecords({entered(&view)}, {typed}));
    QVERIFY(entry(&view, "account")->isEnabled());
    QCOMPARE(button(&view, "confirm")->text(), QStringLiteral("Add"));
    QVERIFY(button(&view, "confirm")->isEnabled());
    // Back in the entry that needs a change, its text selected to be typed over.
    QCOMPARE(view.focusWidget(), entry(&view, "account"));
    QCOMPARE(entry(&view, "account")->selectedText(), typed.account);
    // Nothing was changed in between, so the same ID is refused again. The answerer goes on
    // counting, from 1 to 2.
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);
    QTRY_COMPARE(answerer.answered(), 2);
    QVERIFY(Await::settled(data.accounts));
    QVERIFY(!file.written());
}

void AddAccountViewTest::cancelWritesNothingAndTheNextFormStartsEmpty() {
    StoreUnderTest data({home});
    QCOMPARE(data.setUpError, QString());
    QVERIFY(Await::settled(data.accounts));
    const FileWriteWatch file(data.settings.fileName());
    {
        // The scope destroys the cancelled form before the next one is made, so the new form
        // cannot take anything from a living one.
        AddAccountView view(data.accounts);
        QSignalSpy dismissed(&view, &AddAccountView::dismissed);
        fill(&view, work);
        QTest::mouseClick(button(&view, "cancel"), Qt::LeftButton);
        // Cancel has nothing to wait for: the signal must already be there when the click returns.
        QCOMPARE(dismissed.size(), 1);
    }
    QVERIFY(Await::settled(data.accounts));
    QVERIFY(!file.written());
    QCOMPARE(describe(data.readBack()), describe({home}));

    AddAccountView next(data.accounts);
    // Account{} has three empty strings, so nothing typed into the cancelled form may appear here.
    QVERIFY(sameRecords({entered(&next)}, {Account{}}));
    QVERIFY(!button(&next, "confirm")->isEnabled());
}

// The test class is declared in this source file rather than in a header, so the moc output has to
// be included after it for the slots to be found.
QTEST_MAIN(AddAccountViewTest)
#include "AddAccountViewTest.moc"
