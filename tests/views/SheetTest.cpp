/*
 * Opens an add form in a Sheet over a window and checks that the sheet is window-modal, when it
 * goes and which keys store an account. Most tests start from a settled, empty store, fill in a
 * valid account, act with one click or key, and settle the store again before counting what was
 * written. The sheet is held in a QPointer because it is deleted once finished; the form is a
 * plain pointer, used only while the sheet is there.
 */
#include "Sheet.h"
#include "AddAccountView.h"
#include "FileWriteWatch.h"
#include "FormTestSupport.h"

#include <QPointer>
#include <QSignalSpy>

class SheetTest : public QObject {
    Q_OBJECT
private slots:
    void opensWindowModalOverTheWindow();
    void goesWhenTheFormIsDone_data();
    void goesWhenTheFormIsDone();
    void keysWriteNothing_data();
    void keysWriteNothing();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
};

void SheetTest::opensWindowModalOverTheWindow() {
    StoreUnderTest data;
    QWidget window;
    window.show();
    auto* form = new AddAccountView(data.accounts);
    QPointer<Sheet> sheet = Sheet::open(form, &window);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QCOMPARE(sheet->parentWidget(), &window);
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    // The form sits inside the sheet's own top-level window and not in the window underneath.
    QCOMPARE(form->window(), sheet.data());
    QVERIFY(sheet->size().width() >= form->minimumSizeHint().width());
}

void SheetTest::goesWhenTheFormIsDone_data() {
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<bool>("escapeWhileSaving");
    // The number of accounts expected at the end, and of secrets in the keyring too.
    QTest::addColumn<int>("written");
    QTest::newRow("added") << "confirm" << false << 1;
    QTest::newRow("cancelled") << "cancel" << false << 0;
    QTest::newRow("given up with Escape while saving") << "confirm" << true << 0;
}

void SheetTest::goesWhenTheFormIsDone() {
    QFETCH(QString, buttonName);
    QFETCH(bool, escapeWhileSaving);
    QFETCH(int, written);
    StoreUnderTest data;
    QVERIFY(Await::settled(data.accounts));
    QWidget window;
    window.show();
    auto* form = new AddAccountView(data.accounts);
    QPointer<Sheet> sheet = Sheet::open(form, &window);
    QSignalSpy finished(sheet.data(), &QDialog::finished);
    fill(form, {QStringLiteral("Home"), QStringLiteral("me@example.com"), QStringLiteral("pw")});
    // Held before the click, so that a confirmed form is reliably caught while saving.
    data.keyring.hold();
    QTest::mouseClick(button(form, buttonName.toLatin1().constData()), Qt::LeftButton);

    // A confirmed form stays, saving, until its write is done; a cancelled one goes at once, and
    // so does one that Escape gives up while it saves.
    const bool confirmed = buttonName == QLatin1String("confirm");
    // A closed sheet can be hidden and not yet deleted, so it counts as open only when it both
    // exists and is visible.
    QCOMPARE(!sheet.isNull() && sheet->isVisible(), confirmed);
    if (escapeWhileSaving) {
        QVERIFY(data.keyring.passReads());
        // Only the storing of the password is still held, so Escape arrives in the middle of the
        // write and not before it.
        QCOMPARE(data.keyring.waiting(), QStringList{QStringLiteral("store me@example.com")});
        // On Cancel, where the form puts the focus while it saves.
        QTest::keyClick(button(form, "cancel"), Qt::Key_Escape);
        QVERIFY(sheet.isNull() || !sheet->isVisible());
    } else if (confirmed) {
        // Its write held, nothing may finish the sheet: watched for, not slept through.
        QVERIFY(!finished.wait(100));
        QVERIFY(!sheet.isNull() && sheet->isVisible());
    }
    data.keyring.release();
    QTRY_VERIFY(sheet.isNull());
    // However the form ended, finished() comes exactly once; the keyring's late answer must not
    // finish a given-up sheet again.
    QCOMPARE(finished.size(), 1);
    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(data.readBack().size(), written);
    // A password the keyring took for a change given up does not stay behind.
    QCOMPARE(data.credentials->readAll().secrets.size(), written);
}

void SheetTest::keysWriteNothing_data() {
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("closes");
    // Escape is the one key here that closes the sheet. Return and Enter in an entry must not act
    // as a press of Add.
    QTest::newRow("Escape") << "account" << Qt::Key_Escape << true;
    QTest::newRow("Return in the custom name") << "customName" << Qt::Key_Return << false;
    QTest::newRow("Return in the password") << "password" << Qt::Key_Return << false;
    QTest::newRow("Enter in the account") << "account" << Qt::Key_Enter << false;
}

void SheetTest::keysWriteNothing() {
    QFETCH(QString, entryName);
    QFETCH(Qt::Key, key);
    QFETCH(bool, closes);
    StoreUnderTest data;
    QVERIFY(Await::settled(data.accounts));
    const FileWriteWatch file(data.settings.fileName());
    QWidget window;
    window.show();
    auto* form = new AddAccountView(data.accounts);
    QPointer<Sheet> sheet = Sheet::open(form, &window);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    // A complete account, so a key that did trigger Add would have something valid to store and
    // the test would notice.
    fill(form, {QStringLiteral("Home"), QStringLiteral("me@example.com"), QStringLiteral("pw")});
    QLineEdit* target = entry(form, entryName.toLatin1().constData());
    target->setFocus();
    QTest::keyClick(target, key);

    QCOMPARE(!sheet || !sheet->isVisible(), closes);
    QVERIFY(Await::settled(data.accounts));
    QVERIFY(!file.written());
    QVERIFY(data.readBack().isEmpty());
    // The entries can be read only while the sheet is open. There they must still hold what was
    // filled in, so the key neither saved nor cleared anything.
    if (closes)
        QTRY_VERIFY(sheet.isNull());
    else
        QVERIFY(sameRecords(
            {entered(form)},
            {{QStringLiteral("Home"), QStringLiteral("me@example.com"), QStringLiteral("pw")}}));
}

void SheetTest::returnPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("written");
    QTest::newRow("Return on Add") << "confirm" << Qt::Key_Return << 1;
    QTest::newRow("Enter on Add") << "confirm" << Qt::Key_Enter << 1;
    // With Cancel focused nothing may be stored, which shows that the key goes to the focused
    // button and not to Add.
    QTest::newRow("Return on Cancel") << "cancel" << Qt::Key_Return << 0;
}

void SheetTest::returnPressesTheFocusedButton() {
    QFETCH(QString, buttonName);
    QFETCH(Qt::Key, key);
    QFETCH(int, written);
    StoreUnderTest data;
    QVERIFY(Await::settled(data.accounts));
    QWidget window;
    window.show();
    auto* form = new AddAccountView(data.accounts);
    QPointer<Sheet> sheet = Sheet::open(form, &window);
    // Focus and key presses need the active window, so being exposed is not enough.
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    fill(form, {QStringLiteral("Home"), QStringLiteral("me@example.com"), QStringLiteral("pw")});
    QPushButton* pressed = button(form, buttonName.toLatin1().constData());
    pressed->setFocus();
    QTest::keyClick(pressed, key);

    // Adding finishes only after the write, so the sheet's end is waited for in both cases.
    QTRY_VERIFY(sheet.isNull());
    QVERIFY(Await::settled(data.accounts));
    QCOMPARE(data.readBack().size(), written);
}

QTEST_MAIN(SheetTest)
#include "SheetTest.moc"
