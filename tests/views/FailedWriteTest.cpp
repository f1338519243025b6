#include "AddAccountView.h"
#include "EditAccountView.h"
#include "FormTestSupport.h"
#include "ModalAnswerer.h"

#include <QSignalSpy>

namespace {

const QString storedText = QStringLiteral(R"([{"customName":"Home","account":"me@example.com"}])");
const Account typed{QStringLiteral("Typed"), QStringLiteral("typed@example.com"),
                    QStringLiteral("typed-pw")};

// The write fails: an alert says why, and the form stays open with what was typed.
template <class View> void confirmAndExpectTheFormKept(View& view, StoreUnderTest& data) {
    view.show();
    fill(&view, typed);
    QSignalSpy dismissed(&view, &View::dismissed);
    ModalAnswerer answerer(&view, QStringLiteral("OK"));
    QTest::mouseClick(button(&view, "confirm"), Qt::LeftButton);

    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.title(), QStringLiteral("Could Not Save"));
    QVERIFY(!answerer.informativeText().isEmpty());
    QVERIFY(!answerer.informativeText().contains(typed.password));
    QCOMPARE(dismissed.size(), 0);
    QVERIFY(view.isVisible());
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
    data.settings.settings().setValue(QStringLiteral("accounts"), storedText);
    AddAccountView view(data.store);
    confirmAndExpectTheFormKept(view, data);
}

void FailedWriteTest::saveKeepsTheForm() {
    StoreUnderTest data;
    data.settings.settings().setValue(QStringLiteral("accounts"), storedText);
    EditAccountView view(data.store,
                         {QStringLiteral("Home"), QStringLiteral("me@example.com"), QString()}, 0);
    confirmAndExpectTheFormKept(view, data);
}

QTEST_MAIN(FailedWriteTest)
#include "FailedWriteTest.moc"
