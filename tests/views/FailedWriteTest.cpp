#include "AddAccountView.h"
#include "EditAccountView.h"
#include "FormTestSupport.h"
#include "ModalAnswerer.h"

#include <QSignalSpy>

namespace {

const QString storedText = QStringLiteral(R"([{"customName":"Home","account":"me@example.com"}])");
// Markup in the ID: the alert's reason quotes it, and it must read as typed.
const Account typed{QStringLiteral("Typed"), QStringLiteral("<b>typed</b>@example.com"),
                    QStringLiteral("typed-pw")};

// The write fails: an alert says why, and the form stays open with what was typed.
template <class View> void confirmAndExpectTheFormKept(View& view, StoreUnderTest& data) {
    view.show();
    fill(&view, typed);
    const QString confirmText = button(&view, "confirm")->text();
    QSignalSpy dismissed(&view, &View::dismissed);
    ModalAnswerer answerer(&view, QStringLiteral("OK"));
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    QTRY_COMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.title(), QStringLiteral("Could Not Save"));
    QCOMPARE(answerer.text(), QStringLiteral("Could Not Save"));
    QVERIFY(answerer.informativeText().contains(typed.account));
    QVERIFY(answerer.textWasPlain());
    QVERIFY(!answerer.informativeText().contains(typed.password));
    QCOMPARE(dismissed.size(), 0);
    QVERIFY(view.isVisible());
    QVERIFY(view.isEnabled());
    QCOMPARE(button(&view, "confirm")->text(), confirmText);
    QVERIFY(sameRecords({entered(&view)}, {typed}));
    QCOMPARE(data.settings.storedValue(QStringLiteral("accounts")).toString(), storedText);
}

} // namespace

// Runs with no session bus, so the credential service refuses every write.
class FailedWriteTest : public QObject {
    Q_OBJECT
private slots:
    void addKeepsTheForm();
    void saveKeepsTheForm();
};

void FailedWriteTest::addKeepsTheForm() {
    StoreUnderTest data;
    QVERIFY(Await::settled(data.accounts));
    data.settings.settings().setValue(QStringLiteral("accounts"), storedText);
    AccountList accounts(data.store);
    QVERIFY(Await::settled(accounts));
    AddAccountView view(accounts);
    confirmAndExpectTheFormKept(view, data);
}

void FailedWriteTest::saveKeepsTheForm() {
    StoreUnderTest data;
    QVERIFY(Await::settled(data.accounts));
    data.settings.settings().setValue(QStringLiteral("accounts"), storedText);
    AccountList accounts(data.store);
    QVERIFY(Await::settled(accounts));
    EditAccountView view(accounts,
                         {QStringLiteral("Home"), QStringLiteral("me@example.com"), QString()}, 0);
    confirmAndExpectTheFormKept(view, data);
}

QTEST_MAIN(FailedWriteTest)
#include "FailedWriteTest.moc"
