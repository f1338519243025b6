/*
 * Drives the sign-in runner from switchAccount to the end of its run with a fake in osascript's
 * place, and checks which alert comes up, what the script was handed and how windows behave
 * meanwhile. The fake carries out a given piece of shell and leaves the arguments and input it got
 * for the test to read. ModalAnswerer presses a button on the alert, and UrlRecorder catches
 * addresses meant for System Settings. switchAccount returns before the run has ended, so a test
 * lets the event loop turn, through ended or a QTRY check, before it looks at the outcome. Some
 * tests hold the fake back with a release file.
 */
#include "Vessoran.h"
#include "AnsweringAccessibilityPermission.h"
#include "FakeOsascript.h"
#include "ModalAnswerer.h"
#include "OsascriptService.h"
#include "PrivacySettings.h"
#include "SignInScript.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <thread>

namespace {

// Both texts hold characters that need an escape in AppleScript, so runs that use them also pass
// through the escaping.
const QString account = QStringLiteral("me\"@example.com");
const QString password = QStringLiteral("p\\ss \"word\"");

const QString failureText = QStringLiteral("Sorry, some errors occured. :(");
const QString accessibilityText = QStringLiteral("Vessoran may not control this computer yet.");
const QString automationText = QStringLiteral("Vessoran may not control “System Events” yet.");
const QString unavailableText = QStringLiteral("Signing in needs the App Store of macOS.");

// A runner on osascript at the given path, allowed to control the computer.
Vessoran runner(const QString& program) {
    return Vessoran(std::make_unique<OsascriptService>(program),
                    std::make_unique<AnsweringAccessibilityPermission>());
}

// Takes the place of the system for one scheme of addresses, recording what it was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QString& scheme)
        : scheme_(scheme) {
        // Qt calls the handler by its name, so open has to stay a slot with this spelling and a
        // single QUrl.
        QDesktopServices::setUrlHandler(scheme_, this, "open");
    }
    // Gives the scheme back to the system, so addresses opened after the test do not come here.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(scheme_); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QString scheme_;
};

// Until the run has ended and its alert, if it opened one, has been answered.
bool ended(const Vessoran& runner) {
    // The order matters: looking for a modal widget first would succeed before the alert has had a
    // chance to open. The first wait lasts up to 15 seconds, the second up to the five that
    // qWaitFor takes by default, and either running out gives false.
    return QTest::qWaitFor([&] { return !runner.signingIn(); }, 15000) &&
           QTest::qWaitFor([] { return !QApplication::activeModalWidget(); });
}

// The fake keeps running until the test lets it end (or ten seconds have passed), so that the
// test can look while it runs.
const QString untilReleased = QStringLiteral(
    "i=0; while [ ! -e release ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done");

void release(const FakeOsascript& fake) {
    QFile(fake.filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly);
}

// A window on the screen that counts the clicks on its one button.
struct Window {
    Window() {
        // Closing deletes the widget instead of only hiding it, which the tests of a vanished
        // window depend on.
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* button = new QPushButton(QStringLiteral("Other"), window);
        // The connection keeps this object's address, so a Window has to stay where it was made.
        QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
        window->resize(480, 300);
        window->show();
        window->activateWindow();
    }
    // After a close the guarded pointer is already null, and deleting null does nothing.
    ~Window() { delete window; }

    void clickButton() {
        // Clicks on the native window at the place of the button, not on the button itself, so the
        // click takes the way of real input and a modal dialog would stop it.
        auto* button = window->findChild<QPushButton*>();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(window, button->rect().center()));
    }

    QPointer<QWidget> window = new QWidget;
    int pressed = 0;
};

} // namespace

class VessoranTest : public QObject {
    Q_OBJECT
private slots:
    void alertsOnlyWhenTheRunFails_data();
    void alertsOnlyWhenTheRunFails();
    void errorAlertHasOneOkButton();
    void runsNothingWithoutTheAccessibilityPermission();
    void permissionAlertOpensItsPane_data();
    void permissionAlertOpensItsPane();
    void paneFollowsTheSystem_data();
    void paneFollowsTheSystem();
    void handsTheScriptOnStandardInputOnly();
    void windowTakesInputWhileRunning();
    void oneSignInAtATime();
    void alertIsASheetOfItsWindow();
    void alertGoesWithItsWindow();
    void windowGoneBeforeTheRunEnds();
    void sharedRunnerNeedsTheSystemOsascript();
};

// osascript ends the message of a failed run with the error's number in parentheses.
void VessoranTest::alertsOnlyWhenTheRunFails_data() {
    // behaviour is the shell text that the fake runs, and programName picks the file to start in
    // its folder. An empty alert means that none may appear, and button is the one pressed if it
    // does.
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("button");
    const QString osascript = QStringLiteral("osascript");
    const QString ok = QStringLiteral("OK");
    const QString cancel = QStringLiteral("Cancel");
    QTest::newRow("success") << QStringLiteral("exit 0") << osascript << QString() << ok;
    // The number stands here without parentheses, so it does not count as the error's number and
    // the general alert follows.
    QTest::newRow("script error") << QStringLiteral("echo 'error: -1719' >&2; exit 1") << osascript
                                  << failureText << ok;
    QTest::newRow("crash") << QStringLiteral("kill -SEGV $$") << osascript << failureText << ok;
    // No scripting service, as on Linux: trying again could never help.
    QTest::newRow("no scripting service")
        << QStringLiteral("exit 0") << QStringLiteral("missing") << unavailableText << ok;
    // Output that nobody reads must not fill a pipe and stall the run.
    QTest::newRow("much output")
        << QStringLiteral("head -c 1000000 /dev/zero; head -c 1000000 /dev/zero >&2; exit 0")
        << osascript << QString() << ok;
    QTest::newRow("System Events may not be controlled (-1743)")
        << QStringLiteral("echo '-:0:52: execution error: Not authorized to send Apple events "
                          "to System Events. (-1743)' >&2; exit 1")
        << osascript << automationText << cancel;
    // The same alert as in the row before: the number decides, not the application that the
    // message names.
    QTest::newRow("App Store may not be controlled (-1743)")
        << QStringLiteral("echo '-:0:43: execution error: Not authorized to send Apple events "
                          "to App Store. (-1743)' >&2; exit 1")
        << osascript << automationText << cancel;
    // The Accessibility permission, granted at the check before the run, taken back during it.
    QTest::newRow("keystrokes refused halfway (1002)")
        << QStringLiteral("echo '-:1077:1118: execution error: System Events got an error: "
                          "osascript is not allowed to send keystrokes. (1002)' >&2; exit 1")
        << osascript << accessibilityText << cancel;
    QTest::newRow("assistive access refused halfway (-1719)")
        << QStringLiteral("echo '-:312:327: execution error: System Events got an error: "
                          "osascript is not allowed assistive access. (-1719)' >&2; exit 1")
        << osascript << accessibilityText << cancel;
    QTest::newRow("accessibility interface disabled halfway (-25211)")
        << QStringLiteral("echo 'execution error: System Events got an error: (-25211)' >&2; "
                          "exit 1")
        << osascript << accessibilityText << cancel;
    QTest::newRow("consent would have to be asked (-1744)")
        << QStringLiteral("echo 'execution error: (-1744)' >&2; exit 1") << osascript << failureText
        << ok;
    // Two numbers in parentheses on one line: the one that ends the message, -1728, counts, and
    // the quoted one does not.
    QTest::newRow("-1743 quoted from the script, then another error")
        << QStringLiteral("echo 'execution error: Can’t get \"(-1743)\". (-1728)' >&2; exit 1")
        << osascript << failureText << ok;
    // The last line ends without a number, and the one on the line before it must not be taken in
    // its place.
    QTest::newRow("-1743 on an earlier line only")
        << QStringLiteral("printf 'x (-1743)\\nexecution error: the sheet did not open.\\n' >&2; "
                          "exit 1")
        << osascript << failureText << ok;
    // An exit status of 0 settles the outcome, whatever was written to standard error.
    QTest::newRow("-1743 but a success")
        << QStringLiteral("echo '(-1743)' >&2; exit 0") << osascript << QString() << ok;
    // A run ended by a signal is a plain failure, even with a number that would otherwise mean a
    // refused permission.
    QTest::newRow("-1743 from a crash")
        << QStringLiteral("echo '(-1743)' >&2; kill -SEGV $$") << osascript << failureText << ok;
}

void VessoranTest::alertsOnlyWhenTheRunFails() {
    QFETCH(QString, behaviour);
    QFETCH(QString, programName);
    QFETCH(QString, alert);
    QFETCH(QString, button);
    FakeOsascript fake(behaviour);
    Vessoran runner = ::runner(fake.filePath(programName));

    // Made before the run starts, so it is there when an alert opens.
    ModalAnswerer answerer(nullptr, button);
    QVERIFY(runner.switchAccount(account, password, nullptr));
    QVERIFY(ended(runner));

    // Counting the answers also catches a second alert for the same run, which a comparison of the
    // text alone would miss.
    QCOMPARE(answerer.answered(), alert.isEmpty() ? 0 : 1);
    QCOMPARE(answerer.text(), alert);
    if (alert == failureText)
        QCOMPARE(answerer.informativeText(), QStringLiteral("Please try again."));
    if (alert == unavailableText)
        QVERIFY(answerer.informativeText().contains(QStringLiteral("“Copy Password”")));
}

void VessoranTest::errorAlertHasOneOkButton() {
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    Vessoran::showErrorAlert();
    QTRY_COMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.text(), failureText);
    QCOMPARE(answerer.buttons(), QStringList{QStringLiteral("OK")});
}

void VessoranTest::runsNothingWithoutTheAccessibilityPermission() {
    FakeOsascript fake(QStringLiteral("exit 0"));
    // Counts how often the permission is asked for. It is declared before the runner, which is
    // given its address and so must be destroyed first.
    int requests = 0;
    Vessoran runner(std::make_unique<OsascriptService>(fake.program()),
                    std::make_unique<AnsweringAccessibilityPermission>(false, &requests));
    UrlRecorder settings(QStringLiteral("x-apple.systempreferences"));

    ModalAnswerer answerer(nullptr, QStringLiteral("Cancel"));
    // True although osascript will not be started: the sign-in was taken on, and the refusal is
    // reported by the alert alone.
    QVERIFY(runner.switchAccount(account, password, nullptr));

    QTRY_COMPARE(answerer.answered(), 1);
    QCOMPARE(requests, 1);
    QCOMPARE(answerer.text(), accessibilityText);
    QCOMPARE(answerer.informativeText(),
             QStringLiteral("To type the account ID and password into the App Store, Vessoran "
                            "needs the Accessibility permission. Turn on Vessoran in System "
                            "Settings › Privacy & Security › Accessibility, then press Login "
                            "again."));
    // osascript was never started: it would have recorded its arguments.
    QVERIFY(!QFile::exists(fake.filePath(QStringLiteral("arguments"))));
    // Cancel must not open System Settings.
    QVERIFY(settings.opened.isEmpty());
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void VessoranTest::permissionAlertOpensItsPane_data() {
    QTest::addColumn<bool>("accessibility");
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QUrl>("opened");
    const QString refused = QStringLiteral("echo 'execution error: (-1743)' >&2; exit 1");
    const QString open = QStringLiteral("Open System Settings");
    // The runner gets no further than the permission here, so the behaviour stays empty. The
    // expected address comes from PrivacySettings itself; its wording is pinned in
    // paneFollowsTheSystem.
    QTest::newRow("Accessibility, opened")
        << false << QString() << open << PrivacySettings::pane(SignInAlert::Accessibility);
    // An empty address stands for "nothing opened" and becomes an empty list in the check.
    QTest::newRow("Accessibility, cancelled")
        << false << QString() << QStringLiteral("Cancel") << QUrl();
    QTest::newRow("Automation, opened")
        << true << refused << open << PrivacySettings::pane(SignInAlert::Automation);
    QTest::newRow("Automation, cancelled") << true << refused << QStringLiteral("Cancel") << QUrl();
}

void VessoranTest::permissionAlertOpensItsPane() {
    QFETCH(bool, accessibility);
    QFETCH(QString, behaviour);
    QFETCH(QString, button);
    QFETCH(QUrl, opened);
    FakeOsascript fake(behaviour);
    Vessoran runner(std::make_unique<OsascriptService>(fake.program()),
                    std::make_unique<AnsweringAccessibilityPermission>(accessibility));
    UrlRecorder settings(QStringLiteral("x-apple.systempreferences"));

    ModalAnswerer answerer(nullptr, button);
    QVERIFY(runner.switchAccount(account, password, nullptr));

    QTRY_COMPARE(answerer.answered(), 1);
    // Compares the whole list, so opening the right pane twice fails as well.
    QCOMPARE(settings.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{opened});
}

// System Settings took new addresses with macOS 13; the older System Preferences knows only the
// old ones.
void VessoranTest::paneFollowsTheSystem_data() {
    QTest::addColumn<QOperatingSystemVersion>("system");
    QTest::addColumn<QString>("accessibility");
    QTest::addColumn<QString>("automation");
    const QString settings =
        QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?");
    const QString preferences =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?");
    const auto macOS = [](int major, int minor) {
        return QOperatingSystemVersion(QOperatingSystemVersion::MacOS, major, minor);
    };
    // 12.7 and 13.0 stand on either side of the change, the other two further away from it. Both
    // parts of the address depend on the version only up to the question mark; the name of the
    // pane after it stays the same.
    for (const auto& [name, system, address] :
         {std::tuple{"macOS 10.15", macOS(10, 15), preferences},
          std::tuple{"macOS 12.7", macOS(12, 7), preferences},
          std::tuple{"macOS 13.0", macOS(13, 0), settings},
          std::tuple{"macOS 15.1", macOS(15, 1), settings}})
        QTest::newRow(name) << system << address + QStringLiteral("Privacy_Accessibility")
                            << address + QStringLiteral("Privacy_Automation");
}

void VessoranTest::paneFollowsTheSystem() {
    QFETCH(QOperatingSystemVersion, system);
    QFETCH(QString, accessibility);
    QFETCH(QString, automation);
    // The version is passed in, so the rows give the same result on whichever system the test
    // runs.
    QCOMPARE(PrivacySettings::pane(SignInAlert::Accessibility, system), QUrl(accessibility));
    QCOMPARE(PrivacySettings::pane(SignInAlert::Automation, system), QUrl(automation));
}

void VessoranTest::handsTheScriptOnStandardInputOnly() {
    FakeOsascript fake(QStringLiteral("exit 0"));
    Vessoran runner = ::runner(fake.program());
    // The account is ASCII with a quote and the password is not ASCII, so this one run covers both
    // ways of writing a text.
    QVERIFY(runner.switchAccount(account, QStringLiteral("pässwörd 🔑"), nullptr));
    QVERIFY(ended(runner));

    // Compared without QCOMPARE, whose failure message would print the texts.
    QVERIFY(fake.arguments() == QStringList{QStringLiteral("-")});
    // The password's ten characters appear below as ten numbers, from 112 for p to 128273 for the
    // key, with 32 for the space.
    const QByteArray script = fake.standardInput();
    QVERIFY(script.startsWith("tell application \"App Store\" to activate\n"));
    QVERIFY(script.contains("\n    keystroke \"me\\\"@example.com\"\n"));
    // Every byte is ASCII, whatever encoding osascript reads its standard input in.
    QVERIFY(script.contains(
        "\n    keystroke (string id {112, 228, 115, 115, 119, 246, 114, 100, 32, 128273})\n"));
    QVERIFY(std::all_of(script.cbegin(), script.cend(), [](char byte) { return byte > 0; }));
    // The script ends without a line break after its last line.
    QVERIFY(script.endsWith("    keystroke return\nend tell"));
}

// The event loop goes on while the script runs: the window paints and takes clicks.
void VessoranTest::windowTakesInputWhileRunning() {
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(window.window));
    FakeOsascript fake(untilReleased);
    // Declared after the fake and the window, so the runner is destroyed before either of them.
    Vessoran runner = ::runner(fake.program());
    // Has to be in place before switchAccount, which reports the start of the run before it
    // returns: the count is already 1 right after the call.
    QSignalSpy changes(&runner, &Vessoran::signingInChanged);

    QVERIFY(runner.switchAccount(account, password, window.window));
    // Holds the account while a run goes on and is empty otherwise, so it can be both compared and
    // tested.
    QVERIFY(runner.signingIn() == account);
    QCOMPARE(changes.size(), 1);
    // The fake is still waiting for its release file, so this click falls within the run.
    window.clickButton();
    QCOMPARE(window.pressed, 1);
    QVERIFY(!QApplication::activeModalWidget());

    release(fake);
    QVERIFY(ended(runner));
    QVERIFY(!runner.signingIn());
    QCOMPARE(changes.size(), 2);
}

// The script types into whatever window is in front: a second sign-in would type into the
// first one's sheet.
void VessoranTest::oneSignInAtATime() {
    FakeOsascript fake(untilReleased);
    Vessoran runner = ::runner(fake.program());
    QVERIFY(runner.switchAccount(account, password, nullptr));
    // The fake has its input by now, so the refused second call below is made during a run that
    // has truly begun.
    QTRY_VERIFY(QFile::exists(fake.filePath(QStringLiteral("standard-input"))));

    QVERIFY(!runner.switchAccount(QStringLiteral("other@example.com"), password, nullptr));
    QVERIFY(runner.signingIn() == account);
    release(fake);
    QVERIFY(ended(runner));
    QVERIFY(fake.standardInput().contains("me\\\"@example.com"));
    QVERIFY(!fake.standardInput().contains("other@example.com"));

    // Once it has ended, the next one runs.
    QFile::remove(fake.filePath(QStringLiteral("release")));
    // The first run's release file is gone by now, so this run too is held until release is called
    // again.
    QVERIFY(runner.switchAccount(QStringLiteral("other@example.com"), password, nullptr));
    release(fake);
    QVERIFY(ended(runner));
    QVERIFY(fake.standardInput().contains("other@example.com"));
}

void VessoranTest::alertIsASheetOfItsWindow() {
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(window.window));
    FakeOsascript fake(QStringLiteral("exit 1"));
    Vessoran runner = ::runner(fake.program());
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    // Keeps the answerer from pressing OK, so that the box stays up long enough to be looked at.
    answerer.hold(true);

    QVERIFY(runner.switchAccount(account, password, window.window));
    QTRY_VERIFY(window.window->findChild<QMessageBox*>());
    auto* box = window.window->findChild<QMessageBox*>();
    // The box may exist for a moment before it is shown, so being visible is a wait of its own.
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->text(), failureText);
    // The window waits for its answer; nothing else does.
    QCOMPARE(QApplication::activeModalWidget(), box);

    answerer.hold(false);
    QTRY_COMPARE(answerer.answered(), 1);
    // The answered box must also be deleted, or the window would gather one for each failed run.
    QTRY_VERIFY(!window.window->findChild<QMessageBox*>());
}

// The window closed while its alert is up takes the alert with it; the application goes on.
void VessoranTest::alertGoesWithItsWindow() {
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(window.window));
    FakeOsascript fake(QStringLiteral("exit 1"));
    Vessoran runner = ::runner(fake.program());
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    answerer.hold(true);

    QVERIFY(runner.switchAccount(account, password, window.window));
    QTRY_VERIFY(window.window->findChild<QMessageBox*>());
    // The box dies with its window, so only a guarded pointer can be asked about it afterwards.
    const QPointer<QMessageBox> box = window.window->findChild<QMessageBox*>();
    QVERIFY(window.window->close());

    // Qt deletes a closed window later, from the event loop, so both pointers become null only
    // after a wait.
    QTRY_VERIFY(!window.window);
    QTRY_VERIFY(!box);
    QVERIFY(!QApplication::activeModalWidget());
    // The box went with its window, and no button was pressed on it.
    QCOMPARE(answerer.answered(), 0);
    // The runner goes on with the next sign-in.
    answerer.hold(false);
    QVERIFY(runner.switchAccount(account, password, nullptr));
    // The count goes from 0 to 1, so the second run brought up an alert of its own, this time
    // without a window.
    QTRY_COMPARE(answerer.answered(), 1);
}

// A window closed while the script runs hears nothing of its end.
void VessoranTest::windowGoneBeforeTheRunEnds() {
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(window.window));
    // Ends in failure once released, which would bring up an alert if the window were still there.
    FakeOsascript fake(untilReleased + QStringLiteral("; exit 1"));
    Vessoran runner = ::runner(fake.program());

    QVERIFY(runner.switchAccount(account, password, window.window));
    QVERIFY(window.window->close());
    QTRY_VERIFY(!window.window);
    release(fake);

    // Waits here by itself and not through ended, which would also wait for an alert to go and so
    // could hide one.
    QVERIFY(QTest::qWaitFor([&] { return !runner.signingIn(); }, 15000));
    // An alert would have failed the test (AlertGuard).
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
}

void VessoranTest::sharedRunnerNeedsTheSystemOsascript() {
#ifdef Q_OS_MACOS
    QSKIP("A run would drive the real App Store.");
#endif
    // Whichever thread asks first makes the one runner of the process, which answers on the
    // main thread.
    const Vessoran* madeElsewhere = nullptr;
    // Joined at once, so the pointer is set before it is read and the other thread is already gone
    // when the runner is used.
    std::thread([&] { madeElsewhere = &Vessoran::shared(); }).join();
    QVERIFY(madeElsewhere);
    QCOMPARE(&Vessoran::shared(), madeElsewhere);
    // An object made in another thread belongs to that thread by default, and its events would
    // stay undelivered once the thread has ended.
    QCOMPARE(Vessoran::shared().thread(), QCoreApplication::instance()->thread());

    // An osascript found through PATH is never the one that runs.
    FakeOsascript fake(QStringLiteral("exit 0"));
    const QByteArray path = qgetenv("PATH");
    // Puts the fake's folder in front, so a search through PATH would find the fake before any
    // other osascript.
    qputenv("PATH", QFile::encodeName(fake.filePath({})) + ':' + path);
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    QVERIFY(Vessoran::shared().switchAccount(account, password, nullptr));
    // Restored before the checks that follow, since a failing check returns from the function.
    qputenv("PATH", path);

    QTRY_COMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.text(), unavailableText);
    // The fake records its input when it runs, so an empty record shows that it was not started.
    QVERIFY(fake.standardInput().isEmpty());
}

// The alerts and windows are widgets and need a QApplication, which the guiless form of this macro
// does not make.
QTEST_MAIN(VessoranTest)
#include "VessoranTest.moc"
