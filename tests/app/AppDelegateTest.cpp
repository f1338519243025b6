#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "ContentView.h"
#include "CredentialStore.h"
#include "FileVersion.h"
#include "FullDisk.h"
#include "KeyringTestSupport.h"
#include "ModalAnswerer.h"
#include "SecretClipboard.h"
#include "SlowCredentialStore.h"
#include "TestCredentials.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

std::unique_ptr<CredentialStore> testKeyring() {
    return TestCredentials::open(KeyringTestSupport::uniqueServiceLabel());
}

// Fills the add form in the window's sheet with the account, and confirms it.
void addThroughTheSheet(QWidget* window, const Account& account) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->accessibleName() == QLatin1String("Add account"))
            button->click();
    }
    QWidget* sheet = QApplication::activeModalWidget();
    QVERIFY(sheet);
    sheet->findChild<QLineEdit*>(QStringLiteral("customName"))->setText(account.customName);
    sheet->findChild<QLineEdit*>(QStringLiteral("account"))->setText(account.account);
    sheet->findChild<QLineEdit*>(QStringLiteral("password"))->setText(account.password);
    sheet->findChild<QAbstractButton*>(QStringLiteral("confirm"))->click();
}

} // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplicationIdentity::apply(); }

    void init() {
        // The delegate keeps its preferences in the default format, here INI files in a fresh
        // folder: macOS's own preferences can't be moved, and must not be the user's.
        preferences_ = std::make_unique<QTemporaryDir>();
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences_->path());
    }

    void firstLaunchOpensACentredWindow() {
        AppDelegate delegate(testKeyring(), clipboard_);
        QVERIFY(!delegate.window());
        delegate.applicationDidFinishLaunching();
        QWidget* window = delegate.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Vessoran"));
        QCOMPARE(window->size(), QSize(480, 300));
        QCOMPARE(window->geometry().center(), window->screen()->availableGeometry().center());
        QVERIFY(window->findChild<ContentView*>());
        QCOMPARE(window->minimumSizeHint(), QSize(300, 200));
        window->resize(100, 100);
        QCOMPARE(window->size(), QSize(300, 200));
    }

    void nextLaunchRestoresTheFrame() {
        const QRect frame(40, 50, 620, 410);
        {
            AppDelegate delegate(testKeyring(), clipboard_);
            delegate.applicationDidFinishLaunching();
            QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
            delegate.window()->setGeometry(frame);
            QCOMPARE(delegate.window()->geometry(), frame);
        }
        QVERIFY(QSettings().contains(QStringLiteral("Main Window")));
        AppDelegate delegate(testKeyring(), clipboard_);
        delegate.applicationDidFinishLaunching();
        QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
        QCOMPARE(delegate.window()->geometry(), frame);
    }

    // Showing the window moves and sizes it: a start that leaves the frame as it was leaves the
    // preferences file as it was.
    void unchangedFrameIsNotWrittenAgain() {
        {
            AppDelegate delegate(testKeyring(), clipboard_);
            delegate.applicationDidFinishLaunching();
            QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
            delegate.window()->setGeometry(40, 50, 620, 410);
        }
        const QString file = QSettings().fileName();
        const std::optional<FileVersion> before = FileVersion::at(file);
        QVERIFY(before);
        {
            AppDelegate delegate(testKeyring(), clipboard_);
            delegate.applicationDidFinishLaunching();
            QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
            // Gone at once: a frame change still waiting to be saved is written now.
        }
        QVERIFY(FileVersion::at(file) == before);
    }

    void damagedFrameKeepsTheWindowOnScreen_data() {
        QTest::addColumn<QVariant>("stored");
        QWidget saved;
        const auto frameOf = [&saved](const QRect& geometry) {
            saved.setGeometry(geometry);
            return QVariant(saved.saveGeometry());
        };
        QTest::newRow("text") << QVariant(QStringLiteral("not a frame"));
        QTest::newRow("number") << QVariant(42);
        QTest::newRow("frame cut short")
            << QVariant(frameOf({40, 50, 620, 410}).toByteArray().left(6));
        QTest::newRow("frame larger than every screen") << frameOf({0, 0, 1000000, 1000000});
        QTest::newRow("frame wider than every screen") << frameOf({10, 10, 30000, 300});
        QTest::newRow("frame beyond every screen") << frameOf({1000000000, -1000000000, 620, 410});
    }

    void damagedFrameKeepsTheWindowOnScreen() {
        QFETCH(QVariant, stored);
        QSettings().setValue(QStringLiteral("Main Window"), stored);
        AppDelegate delegate(testKeyring(), clipboard_);
        delegate.applicationDidFinishLaunching();
        QWidget* window = delegate.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(window->screen()->availableGeometry().contains(window->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window->x())
                                .arg(window->y())
                                .arg(window->width())
                                .arg(window->height())));
    }

    // Whatever the stored text holds, the window opens and the user is told once it is up.
    void unreadableListIsReportedOnceTheWindowIsUp_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not a list") << QStringLiteral("not a list");
        QTest::newRow("number beyond any double in an ignored member")
            << QStringLiteral(R"([{"customName":"a","account":"a","extra":1e999}])");
        QTest::newRow("number beyond any double alone") << QStringLiteral("-1e400");
    }

    void unreadableListIsReportedOnceTheWindowIsUp() {
        QFETCH(QString, stored);
        QSettings().setValue(QStringLiteral("accounts"), stored);
        AppDelegate delegate(testKeyring(), clipboard_);
        ModalAnswerer answerer(this, QStringLiteral("OK"));
        delegate.applicationDidFinishLaunching();
        QTRY_COMPARE(answerer.answered(), 1);
        QVERIFY(answerer.text().contains(QStringLiteral("could not be read")));
        QVERIFY(delegate.window()->isVisible());
    }

    void unsavedConversionIsReportedOnce() {
        QSettings preferences;
        preferences.setValue(
            QStringLiteral("accounts"),
            QStringLiteral(R"([{"customName":"A","account":"a","password":"p"}])"));
        preferences.sync();

        FullDisk full;
        const std::unique_ptr<CredentialStore> keyring = testKeyring();
        auto slow = std::make_unique<SlowCredentialStore>(*keyring);
        SlowCredentialStore& calls = *slow;
        calls.hold();
        AppDelegate delegate(std::move(slow), clipboard_);
        // The delegate's list, as it goes, waits for a call its worker is in: let it through.
        const auto releaseFirst = qScopeGuard([&calls] { calls.release(); });
        ModalAnswerer answerer(this, QStringLiteral("OK"));
        delegate.applicationDidFinishLaunching();
        // The window is up before the keyring answers; the conversion is tried once it has. The
        // launch has done all it can once the read of the passwords waits on the keyring.
        QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
        QTRY_COMPARE(calls.waiting(), QStringList{QStringLiteral("readAll")});
        QVERIFY(!QTest::qWaitFor([&] { return answerer.answered() > 0; }, 100));
        calls.release();
        QTRY_COMPARE(answerer.answered(), 1);
        QCOMPARE(answerer.title(), QStringLiteral("The account list could not be saved"));
        QVERIFY2(
            answerer.informativeText().contains(QDir::toNativeSeparators(preferences.fileName())),
            qPrintable(answerer.informativeText()));
        // Reporting it again would take another read of the passwords: none comes.
        const QStringList callsWhenReported = calls.calls();
        QVERIFY(!QTest::qWaitFor(
            [&] { return answerer.answered() > 1 || calls.calls() != callsWhenReported; }, 300));
        QVERIFY(delegate.window()->isVisible());
    }

    // Quitting waits for a change still being written, and says so when it cannot finish.
    void quittingWaitsForThePendingChange_data() {
        QTest::addColumn<bool>("keyringAnswers");
        QTest::newRow("the keyring answers in time") << true;
        QTest::newRow("the keyring never answers") << false;
    }

    void quittingWaitsForThePendingChange() {
        QFETCH(bool, keyringAnswers);
        const std::unique_ptr<CredentialStore> keyring = testKeyring();
        auto slow = std::make_unique<SlowCredentialStore>(*keyring);
        SlowCredentialStore& calls = *slow;
        AppDelegate delegate(std::move(slow), clipboard_);
        // The delegate's list, as it goes, waits for a call its worker is in: let it through.
        const auto releaseFirst = qScopeGuard([&calls] { calls.release(); });
        delegate.applicationDidFinishLaunching();
        QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
        // Reading the passwords is no change: quitting does not wait for it.
        QSignalSpy finished(&delegate, &AppDelegate::changesFinished);
        delegate.finishChanges(std::chrono::milliseconds(0));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.takeFirst().value(0).toBool(), true);
        QTRY_VERIFY(calls.calls().contains(QStringLiteral("readAll")));

        calls.hold();
        const Account added{QStringLiteral("Home"), QStringLiteral("me@example.com"),
                            QStringLiteral("home-pw")};
        addThroughTheSheet(delegate.window(), added);
        QVERIFY(calls.passReads());
        QCOMPARE(calls.waiting(), QStringList{QStringLiteral("store me@example.com")});
        ModalAnswerer answerer(this, QStringLiteral("OK"));
        if (keyringAnswers)
            QTimer::singleShot(100, this, [&calls] { calls.release(); });
        delegate.finishChanges(std::chrono::seconds(keyringAnswers ? 30 : 1));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.takeFirst().value(0).toBool(), keyringAnswers);

        QCOMPARE(answerer.answered(), keyringAnswers ? 0 : 1);
        if (!keyringAnswers)
            QCOMPARE(answerer.title(), QStringLiteral("Your last change could not be saved"));
        // The stored list is the one before the change or the one after it.
        QCOMPARE(QSettings().value(QStringLiteral("accounts")).toString().contains(added.account),
                 keyringAnswers);
    }

    // The frame is saved by the list's worker, in its turn: never by the window's thread while
    // the worker is in the middle of a change of the list, on the same file.
    void frameIsSavedInTurnWithTheListsChanges() {
        const std::unique_ptr<CredentialStore> keyring = testKeyring();
        auto slow = std::make_unique<SlowCredentialStore>(*keyring);
        SlowCredentialStore& calls = *slow;
        AppDelegate delegate(std::move(slow), clipboard_);
        const auto releaseFirst = qScopeGuard([&calls] { calls.release(); });
        delegate.applicationDidFinishLaunching();
        QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
        QTRY_VERIFY(calls.calls().contains(QStringLiteral("readAll")));
        calls.hold();
        const Account added{QStringLiteral("Home"), QStringLiteral("me@example.com"),
                            QStringLiteral("home-pw")};
        addThroughTheSheet(delegate.window(), added);
        QVERIFY(calls.passReads());
        QCOMPARE(calls.waiting(), QStringList{QStringLiteral("store me@example.com")});
        const auto fileText = [] {
            QFile file(QSettings().fileName());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = fileText();

        const QRect frame(40, 50, 620, 410);
        delegate.window()->setGeometry(frame);
        // The frame is saved once it has settled for half a second.
        QTest::qWait(1500);
        QCOMPARE(fileText(), before);
        calls.release();
        QTRY_VERIFY(fileText().contains(added.account.toUtf8()) &&
                    fileText().contains("Main%20Window"));
        QTRY_VERIFY(!delegate.keyringBusy());

        AppDelegate next(testKeyring(), clipboard_);
        next.applicationDidFinishLaunching();
        QVERIFY(QTest::qWaitForWindowExposed(next.window()));
        QCOMPARE(next.window()->geometry(), frame);
    }

    void closedWindowComesForwardAgain() {
        AppDelegate delegate(testKeyring(), clipboard_);
        delegate.applicationDidFinishLaunching();
        QWidget* window = delegate.window();
        window->close();
        QVERIFY(window->isHidden());
        delegate.bringWindowForward();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(delegate.window(), window);
    }

private:
    // The application's, which outlives its window.
    SecretClipboard clipboard_;
    std::unique_ptr<QTemporaryDir> preferences_;
};

QTEST_MAIN(AppDelegateTest)
#include "AppDelegateTest.moc"
