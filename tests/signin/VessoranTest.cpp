#include "Vessoran.h"
#include "AnsweringAccessibilityPermission.h"
#include "FakeOsascript.h"
#include "ModalAnswerer.h"
#include "OsascriptService.h"
#include "SignInProgress.h"
#include "SignInScript.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <thread>

namespace {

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
        QDesktopServices::setUrlHandler(scheme_, this, "open");
    }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(scheme_); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QString scheme_;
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
    void handsTheScriptOnStandardInputOnly();
    void blocksTheWindowWhileRunning();
    void sharedRunnerNeedsTheSystemOsascript();
};

// osascript ends the message of a failed run with the error's number in parentheses.
void VessoranTest::alertsOnlyWhenTheRunFails_data() {
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("button");
    const QString osascript = QStringLiteral("osascript");
    const QString ok = QStringLiteral("OK");
    const QString cancel = QStringLiteral("Cancel");
    QTest::newRow("success") << QStringLiteral("exit 0") << osascript << QString() << ok;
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
    QTest::newRow("-1743 quoted from the script, then another error")
        << QStringLiteral("echo 'execution error: Can’t get \"(-1743)\". (-1728)' >&2; exit 1")
        << osascript << failureText << ok;
    QTest::newRow("-1743 on an earlier line only")
        << QStringLiteral("printf 'x (-1743)\\nexecution error: the sheet did not open.\\n' >&2; "
                          "exit 1")
        << osascript << failureText << ok;
    QTest::newRow("-1743 but a success")
        << QStringLiteral("echo '(-1743)' >&2; exit 0") << osascript << QString() << ok;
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

    ModalAnswerer answerer(nullptr, button);
    runner.switchAccount(account, password);

    // The alert was answered before the call returned.
    QCOMPARE(answerer.answered(), alert.isEmpty() ? 0 : 1);
    QCOMPARE(answerer.text(), alert);
    if (alert == failureText)
        QCOMPARE(answerer.informativeText(), QStringLiteral("Please try again."));
    if (alert == unavailableText)
        QVERIFY(answerer.informativeText().contains(QStringLiteral("“Copy Password”")));
    QVERIFY(!QApplication::activeModalWidget());
}

void VessoranTest::errorAlertHasOneOkButton() {
    Vessoran runner = ::runner(QStringLiteral("/nonexistent/osascript"));
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    runner.showErrorAlert();
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.buttons(), QStringList{QStringLiteral("OK")});
}

void VessoranTest::runsNothingWithoutTheAccessibilityPermission() {
    FakeOsascript fake(QStringLiteral("exit 0"));
    int requests = 0;
    Vessoran runner(std::make_unique<OsascriptService>(fake.program()),
                    std::make_unique<AnsweringAccessibilityPermission>(false, &requests));
    UrlRecorder settings(QStringLiteral("x-apple.systempreferences"));

    ModalAnswerer answerer(nullptr, QStringLiteral("Cancel"));
    runner.switchAccount(account, password);

    QCOMPARE(requests, 1);
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.text(), accessibilityText);
    QCOMPARE(answerer.informativeText(),
             QStringLiteral("To type the account ID and password into the App Store, Vessoran "
                            "needs the Accessibility permission. Turn on Vessoran in System "
                            "Settings › Privacy & Security › Accessibility, then press Login "
                            "again."));
    // osascript was never started: it would have recorded its arguments.
    QVERIFY(!QFile::exists(fake.filePath(QStringLiteral("arguments"))));
    QVERIFY(settings.opened.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void VessoranTest::permissionAlertOpensItsPane_data() {
    QTest::addColumn<bool>("accessibility");
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opened");
    const QString refused = QStringLiteral("echo 'execution error: (-1743)' >&2; exit 1");
    const QString open = QStringLiteral("Open System Settings");
    const QString accessibilityPane =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?"
                       "Privacy_Accessibility");
    const QString automationPane =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?"
                       "Privacy_Automation");
    QTest::newRow("Accessibility, opened") << false << QString() << open << accessibilityPane;
    QTest::newRow("Accessibility, cancelled")
        << false << QString() << QStringLiteral("Cancel") << QString();
    QTest::newRow("Automation, opened") << true << refused << open << automationPane;
    QTest::newRow("Automation, cancelled")
        << true << refused << QStringLiteral("Cancel") << QString();
}

void VessoranTest::permissionAlertOpensItsPane() {
    QFETCH(bool, accessibility);
    QFETCH(QString, behaviour);
    QFETCH(QString, button);
    QFETCH(QString, opened);
    FakeOsascript fake(behaviour);
    Vessoran runner(std::make_unique<OsascriptService>(fake.program()),
                    std::make_unique<AnsweringAccessibilityPermission>(accessibility));
    UrlRecorder settings(QStringLiteral("x-apple.systempreferences"));

    ModalAnswerer answerer(nullptr, button);
    runner.switchAccount(account, password);

    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(settings.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
}

void VessoranTest::handsTheScriptOnStandardInputOnly() {
    FakeOsascript fake(QStringLiteral("exit 0"));
    Vessoran runner = ::runner(fake.program());
    runner.switchAccount(account, QStringLiteral("pässwörd 🔑"));

    // Compared without QCOMPARE, whose failure message would print the texts.
    QVERIFY(fake.arguments() == QStringList{QStringLiteral("-")});
    const QByteArray script = fake.standardInput();
    QVERIFY(script.startsWith("tell application \"App Store\" to activate\n"));
    QVERIFY(script.contains("\n    keystroke \"me\\\"@example.com\"\n"));
    // Every byte is ASCII, whatever encoding osascript reads its standard input in.
    QVERIFY(script.contains(
        "\n    keystroke (string id {112, 228, 115, 115, 119, 246, 114, 100, 32, 128273})\n"));
    QVERIFY(std::all_of(script.cbegin(), script.cend(), [](char byte) { return byte > 0; }));
    QVERIFY(script.endsWith("    keystroke return\nend tell"));
}

void VessoranTest::blocksTheWindowWhileRunning() {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Other"), &window);
    int pressed = 0;
    connect(button, &QPushButton::clicked, [&] { ++pressed; });
    window.resize(480, 300);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto clickButton = [&] {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&window, button->rect().center()));
    };

    // The fake keeps running until the test lets it end (or ten seconds have passed), so the
    // test looks during the run.
    FakeOsascript fake(QStringLiteral(
        "i=0; while [ ! -e release ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done"));
    Vessoran runner = ::runner(fake.program());
    bool modal = false;
    QString shownText;
    bool busy = false;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        auto* progress = window.findChild<SignInProgress*>();
        if (!progress || !progress->isVisible())
            return;
        look.stop();
        modal = progress == QApplication::activeModalWidget() &&
                progress->windowModality() == Qt::WindowModal;
        shownText = progress->findChild<QLabel*>()->text();
        busy = progress->findChild<QProgressBar*>()->maximum() == 0;
        QTest::keyClick(progress, Qt::Key_Escape);
        clickButton();
        QFile(fake.filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly);
    });
    look.start(10);
    runner.switchAccount(account, password);

    QVERIFY(modal);
    QCOMPARE(shownText, QStringLiteral("Signing in to the App Store…"));
    QVERIFY(busy);
    QCOMPARE(pressed, 0);
    QVERIFY(!QApplication::activeModalWidget());
    clickButton();
    QCOMPARE(pressed, 1);
}

void VessoranTest::sharedRunnerNeedsTheSystemOsascript() {
#ifdef Q_OS_MACOS
    QSKIP("A run would drive the real App Store.");
#endif
    // Whichever thread asks first makes the one runner of the process.
    const Vessoran* madeElsewhere = nullptr;
    std::thread([&] { madeElsewhere = &Vessoran::shared(); }).join();
    QVERIFY(madeElsewhere);
    QCOMPARE(&Vessoran::shared(), madeElsewhere);

    // An osascript found through PATH is never the one that runs.
    FakeOsascript fake(QStringLiteral("exit 0"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(fake.filePath({})) + ':' + path);
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    Vessoran::shared().switchAccount(account, password);
    qputenv("PATH", path);

    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.text(), unavailableText);
    QVERIFY(fake.standardInput().isEmpty());
}

QTEST_MAIN(VessoranTest)
#include "VessoranTest.moc"
