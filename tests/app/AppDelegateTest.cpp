#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "ContentView.h"
#include "CredentialStore.h"
#include "KeyringTestSupport.h"
#include "ModalAnswerer.h"
#include "TestCredentials.h"

#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

std::unique_ptr<CredentialStore> testKeyring() {
    return TestCredentials::open(KeyringTestSupport::uniqueServiceLabel());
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
        AppDelegate delegate(testKeyring());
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
            AppDelegate delegate(testKeyring());
            delegate.applicationDidFinishLaunching();
            QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
            delegate.window()->setGeometry(frame);
            QCOMPARE(delegate.window()->geometry(), frame);
        }
        QVERIFY(QSettings().contains(QStringLiteral("Main Window")));
        AppDelegate delegate(testKeyring());
        delegate.applicationDidFinishLaunching();
        QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
        QCOMPARE(delegate.window()->geometry(), frame);
    }

    void unreadableListIsReportedOnceTheWindowIsUp() {
        QSettings().setValue(QStringLiteral("accounts"), QStringLiteral("not a list"));
        AppDelegate delegate(testKeyring());
        ModalAnswerer answerer(this, QStringLiteral("OK"));
        delegate.applicationDidFinishLaunching();
        QTRY_COMPARE(answerer.answered(), 1);
        QVERIFY(answerer.text().contains(QStringLiteral("could not be read")));
        QVERIFY(delegate.window()->isVisible());
    }

    void closedWindowComesForwardAgain() {
        AppDelegate delegate(testKeyring());
        delegate.applicationDidFinishLaunching();
        QWidget* window = delegate.window();
        window->close();
        QVERIFY(window->isHidden());
        delegate.bringWindowForward();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(delegate.window(), window);
    }

private:
    std::unique_ptr<QTemporaryDir> preferences_;
};

QTEST_MAIN(AppDelegateTest)
#include "AppDelegateTest.moc"
