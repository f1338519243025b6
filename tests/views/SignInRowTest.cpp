#include "AccountList.h"
#include "AccountListCell.h"
#include "AccountListStore.h"
#include "AnsweringAccessibilityPermission.h"
#include "Await.h"
#include "FakeOsascript.h"
#include "KeyringTestSupport.h"
#include "ModalAnswerer.h"
#include "OsascriptService.h"
#include "SampleAccounts.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "Vessoran.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// The fake keeps running until the test lets it end (or ten seconds have passed), then ends as
// the row asks.
QString runUntilReleased(const QString& end) {
    return QStringLiteral("i=0; while [ ! -e release ] && [ $i -lt 500 ]; do sleep 0.02; "
                          "i=$((i+1)); done; ") +
           end;
}

// A window with the rows of two stored accounts, a and b, whose Login runs the stand-in
// osascript.
struct Window {
    explicit Window(const QString& behaviour)
        : serviceLabel(KeyringTestSupport::uniqueServiceLabel())
        , credentials(TestCredentials::open(serviceLabel))
        , store(settings.settings())
        , fake(behaviour)
        , runner(std::make_unique<OsascriptService>(fake.program()),
                 std::make_unique<AnsweringAccessibilityPermission>()) {
        if (const QString error = StoredList::write(settings.settings(), *credentials,
                                                    ::accounts(QStringLiteral("ab")));
            !error.isEmpty())
            qFatal("%s", qPrintable(error));
        accounts = std::make_unique<AccountList>(store, *credentials);
        if (!Await::settled(*accounts))
            qFatal("The list did not read its passwords");
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        for (qsizetype position = 0; position < accounts->size(); ++position) {
            rows << new AccountListCell(*accounts, runner, accounts->at(position), position);
            layout->addWidget(rows.last());
        }
        window->resize(480, 300);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("The window did not show");
    }
    ~Window() {
        delete window;
        accounts.reset();
        KeyringTestSupport::clearService(serviceLabel);
    }

    static QPushButton* login(AccountListCell* row) {
        return qobject_cast<QPushButton*>(row->controls()[2]);
    }
    void release() const {
        QFile(fake.filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly);
    }
    bool ended() const {
        return QTest::qWaitFor([this] { return !runner.signingIn(); }, 15000);
    }

    TemporarySettings settings;
    const QString serviceLabel;
    std::unique_ptr<CredentialStore> credentials;
    AccountListStore store;
    FakeOsascript fake;
    Vessoran runner;
    std::unique_ptr<AccountList> accounts;
    QPointer<QWidget> window = new QWidget;
    QList<QPointer<AccountListCell>> rows;
};

// Calls the action once, from the event loop, when an alert shows: while it is up, as a
// screen reader's action or a timer may, whether the alert waits in a loop of its own or not.
class WhenAlertShows : public QObject {
public:
    explicit WhenAlertShows(std::function<void()> action)
        : action_(std::move(action)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                return;
            timer_.stop();
            action_();
        });
        timer_.start(10);
    }

private:
    std::function<void()> action_;
    QTimer timer_;
};

} // namespace

class SignInRowTest : public QObject {
    Q_OBJECT
private slots:
    void rowShowsItRunsAndTheWindowTakesInput();
    void ownerGoneWhileTheAlertIsUp_data();
    void ownerGoneWhileTheAlertIsUp();
    void rowGoneWhileRunning();
    void windowClosedWhileRunning();
};

// The script runs while the window goes on: the row says so, every Login waits, and the rest
// of the window answers.
void SignInRowTest::rowShowsItRunsAndTheWindowTakesInput() {
    Window window(runUntilReleased(QStringLiteral("exit 0")));
    AccountListCell* a = window.rows[0];
    AccountListCell* b = window.rows[1];

    // Pressed from the keyboard: the row keeps the focus that its Login had.
    window.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.window));
    Window::login(a)->setFocus();
    QTest::keyClick(Window::login(a), Qt::Key_Space);
    QTRY_VERIFY(window.runner.signingIn());
    QCOMPARE(QApplication::focusWidget(), a);
    QCOMPARE(Window::login(a)->text(), QStringLiteral("Signing In…"));
    QCOMPARE(Window::login(a)->toolTip(), QStringLiteral("Signing in to the App Store…"));
    QVERIFY(!Window::login(a)->isEnabled());
    QCOMPARE(Window::login(b)->text(), QStringLiteral("Login"));
    QVERIFY(!Window::login(b)->isEnabled());
    QVERIFY(!QApplication::activeModalWidget());

    // The window takes clicks meanwhile.
    QTest::mouseClick(b->controls()[0], Qt::LeftButton);
    QTRY_VERIFY(b->showPassword());
    // A second Login, from the row's menu say, starts nothing on top of the first.
    b->login();
    QTest::qWait(100);

    window.release();
    QVERIFY(window.ended());
    for (AccountListCell* row : {a, b}) {
        QCOMPARE(Window::login(row)->text(), QStringLiteral("Login"));
        QVERIFY(Window::login(row)->isEnabled());
        QVERIFY(Window::login(row)->toolTip().isEmpty());
    }
    // Only a's script ran (a second would have overwritten what the fake recorded).
    const QByteArray script = window.fake.standardInput();
    QVERIFY(script.contains("keystroke \"a\"\n"));
    QVERIFY(script.contains("keystroke \"secret a\"\n"));
}

void SignInRowTest::ownerGoneWhileTheAlertIsUp_data() {
    QTest::addColumn<bool>("windowClosed");
    QTest::newRow("the row deleted") << false;
    QTest::newRow("the window closed") << true;
}

// The alert belongs to the window, not to the row: the row may go while it is up, and the
// window closed takes the alert with it. The application lives on either way.
void SignInRowTest::ownerGoneWhileTheAlertIsUp() {
    QFETCH(bool, windowClosed);
    Window window(QStringLiteral("exit 1"));
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    answerer.hold(true);
    QPointer<QMessageBox> alert;
    WhenAlertShows closing([&] {
        alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (windowClosed)
            window.window->close();
        else
            delete window.rows[0];
        answerer.hold(false);
    });

    QTest::mouseClick(Window::login(window.rows[0]), Qt::LeftButton);
    // The password is read first, then the script runs, then its alert shows.
    QTRY_VERIFY_WITH_TIMEOUT(!window.rows[0], 15000);
    QVERIFY(window.ended());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QVERIFY(!window.rows[0]);
    QCOMPARE(!window.window, windowClosed);
    QCOMPARE(answerer.answered(), windowClosed ? 0 : 1);
    QVERIFY(!alert);
    if (!windowClosed) {
        QCOMPARE(answerer.text(), QStringLiteral("Sorry, some errors occured. :("));
        // The other row signs in again.
        QVERIFY(Window::login(window.rows[1])->isEnabled());
    }
}

// The alert still comes, over the window, once the run has ended.
void SignInRowTest::rowGoneWhileRunning() {
    Window window(runUntilReleased(QStringLiteral("exit 1")));
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    QTest::mouseClick(Window::login(window.rows[0]), Qt::LeftButton);
    QTRY_VERIFY(window.runner.signingIn());
    delete window.rows[0];
    window.release();

    QTRY_COMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.text(), QStringLiteral("Sorry, some errors occured. :("));
    QVERIFY(window.window->isVisible());
    QTRY_VERIFY(Window::login(window.rows[1])->isEnabled());
}

// A window closed while the script runs hears nothing of its end.
void SignInRowTest::windowClosedWhileRunning() {
    Window window(runUntilReleased(QStringLiteral("exit 1")));
    QTest::mouseClick(Window::login(window.rows[0]), Qt::LeftButton);
    QTRY_VERIFY(window.runner.signingIn());
    QVERIFY(window.window->close());
    QTRY_VERIFY(!window.window);
    window.release();

    QVERIFY(window.ended());
    // An alert would have failed the test (AlertGuard).
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(SignInRowTest)
#include "SignInRowTest.moc"
