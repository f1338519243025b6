#include "Vessoran.h"
#include "FakeOsascript.h"
#include "ModalAnswerer.h"
#include "OsascriptService.h"
#include "SignInProgress.h"
#include "SignInScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString account = QStringLiteral("me\"@example.com");
const QString password = QStringLiteral("p\\ss \"word\"");

std::unique_ptr<ScriptingService> service(const QString& program) {
    return std::make_unique<OsascriptService>(program);
}

} // namespace

class VessoranTest : public QObject {
    Q_OBJECT
private slots:
    void alertsOnlyWhenTheRunFails_data();
    void alertsOnlyWhenTheRunFails();
    void errorAlertHasOneOkButton();
    void handsTheScriptOnStandardInputOnly();
    void blocksTheWindowWhileRunning();
    void sharedRunnerNeedsTheSystemOsascript();
};

void VessoranTest::alertsOnlyWhenTheRunFails_data() {
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<QString>("programName");
    QTest::addColumn<int>("alerts");
    QTest::newRow("success") << QStringLiteral("exit 0") << QStringLiteral("osascript") << 0;
    QTest::newRow("script error") << QStringLiteral("echo 'error: -1719' >&2; exit 1")
                                  << QStringLiteral("osascript") << 1;
    QTest::newRow("crash") << QStringLiteral("kill -SEGV $$") << QStringLiteral("osascript") << 1;
    QTest::newRow("cannot start") << QStringLiteral("exit 0") << QStringLiteral("missing") << 1;
    // Output that nobody reads must not fill a pipe and stall the run.
    QTest::newRow("much output")
        << QStringLiteral("head -c 1000000 /dev/zero; head -c 1000000 /dev/zero >&2; exit 0")
        << QStringLiteral("osascript") << 0;
}

void VessoranTest::alertsOnlyWhenTheRunFails() {
    QFETCH(QString, behaviour);
    QFETCH(QString, programName);
    QFETCH(int, alerts);
    FakeOsascript fake(behaviour);
    Vessoran runner(service(fake.filePath(programName)));

    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    runner.switchAccount(account, password);

    // The alert was answered before the call returned.
    QCOMPARE(answerer.answered(), alerts);
    if (alerts) {
        QCOMPARE(answerer.text(), QStringLiteral("Sorry, some errors occured. :("));
        QCOMPARE(answerer.informativeText(), QStringLiteral("Please try again."));
    }
    QVERIFY(!QApplication::activeModalWidget());
}

void VessoranTest::errorAlertHasOneOkButton() {
    Vessoran runner(service(QStringLiteral("/nonexistent/osascript")));
    QStringList buttons;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        box->buttons().constFirst()->click();
    });
    answer.start(10);
    runner.showErrorAlert();
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
}

void VessoranTest::handsTheScriptOnStandardInputOnly() {
    FakeOsascript fake(QStringLiteral("exit 0"));
    Vessoran runner(service(fake.program()));
    runner.switchAccount(account, password);

    // Compared without QCOMPARE, whose failure message would print the texts.
    QVERIFY(fake.arguments() == QStringList{QStringLiteral("-")});
    QVERIFY(fake.standardInput() == SignInScript::text(account, password).toUtf8());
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
    Vessoran runner(service(fake.program()));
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
    if (QFile::exists(QStringLiteral("/usr/bin/osascript")))
        QSKIP("This system has osascript: a run would drive the real App Store.");
    QCOMPARE(&Vessoran::shared(), &Vessoran::shared());

    // An osascript found through PATH is never the one that runs.
    FakeOsascript fake(QStringLiteral("exit 0"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(fake.filePath({})) + ':' + path);
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    Vessoran::shared().switchAccount(account, password);
    qputenv("PATH", path);

    QCOMPARE(answerer.answered(), 1);
    QVERIFY(fake.standardInput().isEmpty());
}

QTEST_MAIN(VessoranTest)
#include "VessoranTest.moc"
