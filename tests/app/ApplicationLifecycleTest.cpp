#include "Account.h"
#include "KeyringTestSupport.h"
#include "StoredList.h"
#include "TestCredentials.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <csignal>

// The application's process from start to end, as ApplicationProbe runs it on this test's X
// server: how it ends, what it waits for on the way out, and what it leaves on the clipboard.

namespace {

const Account home{QStringLiteral("Home"), QStringLiteral("home@example.com"),
                   QStringLiteral("home-pw")};
const Account work{QStringLiteral("Work"), QStringLiteral("work@example.com"),
                   QStringLiteral("work-pw")};

// How the X server saw the clipboard's owners go: "set" when an application took it, "cleared"
// when its owner gave it up with nothing in its place, "owner gone" when the owner's window or
// connection went away holding it.
class ClipboardOwners {
public:
    ClipboardOwners()
        : display_(XOpenDisplay(nullptr)) {
        if (!display_)
            return;
        int errorBase = 0;
        if (!XFixesQueryExtension(display_, &eventBase_, &errorBase))
            return;
        XFixesSelectSelectionInput(
            display_, DefaultRootWindow(display_), XInternAtom(display_, "CLIPBOARD", False),
            XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                XFixesSelectionClientCloseNotifyMask);
        XSync(display_, False);
    }
    ~ClipboardOwners() {
        if (display_)
            XCloseDisplay(display_);
    }
    ClipboardOwners(const ClipboardOwners&) = delete;
    ClipboardOwners& operator=(const ClipboardOwners&) = delete;

    bool watching() const { return display_ && eventBase_ > 0; }

    QStringList changes() {
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != eventBase_ + XFixesSelectionNotify)
                continue;
            const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
            if (notify.subtype == XFixesSetSelectionOwnerNotify)
                changes_.append(notify.owner == None ? QStringLiteral("cleared")
                                                     : QStringLiteral("set"));
            else
                changes_.append(QStringLiteral("owner gone"));
        }
        return changes_;
    }

private:
    Display* display_;
    int eventBase_ = 0;
    QStringList changes_;
};

} // namespace

class ApplicationLifecycleTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QProcess> start(const QString& scenario) {
        auto probe = std::make_unique<QProcess>();
        probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe->start(QStringLiteral(APPLICATION_PROBE),
                     {scenario, preferences_->path(), label_, applicationId_});
        return probe;
    }

    // The next line the probe prints, or what it printed before it ended or fell silent.
    static QByteArray nextLine(QProcess& probe, int timeout = 20000) {
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(timeout))
                return probe.readAll().trimmed();
        }
        return probe.readLine().trimmed();
    }

    QString storedAccounts() const {
        return QSettings(preferences_->filePath(QStringLiteral("Dorvath/Vessoran.ini")),
                         QSettings::IniFormat)
            .value(QStringLiteral("accounts"))
            .toString();
    }

    void store(const QList<Account>& accounts) {
        QSettings settings(preferences_->filePath(QStringLiteral("Dorvath/Vessoran.ini")),
                           QSettings::IniFormat);
        const QString error = StoredList::write(settings, *TestCredentials::open(label_), accounts);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

private slots:
    void init() {
        preferences_ = std::make_unique<QTemporaryDir>();
        label_ = KeyringTestSupport::uniqueServiceLabel();
        applicationId_ = QStringLiteral("dev.dorvath.VessoranTest.") + QTest::currentTestFunction();
    }

    void cleanup() {
        const std::unique_ptr<CredentialStore> keyring = TestCredentials::open(label_);
        for (const Account& account : {home, work})
            (void)keyring->remove(account.account, CredentialStore::Interaction::Allowed);
    }

    // However the event loop ends, the application waits for the change being saved before it
    // ends; when the keyring never answers, it says so after its wait and ends with the list as
    // it was.
    void theWayOutWaitsForTheChangeBeingSaved_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("saved");
        QTest::newRow("the Quit key") << QStringLiteral("quit-key") << true;
        QTest::newRow("the session's SIGTERM") << QStringLiteral("terminate") << true;
        QTest::newRow("the event loop ended otherwise, the keyring silent")
            << QStringLiteral("exit-silent") << false;
        QTest::newRow("the session's SIGTERM, the keyring silent")
            << QStringLiteral("terminate-silent") << false;
    }

    void theWayOutWaitsForTheChangeBeingSaved() {
        QFETCH(QString, scenario);
        QFETCH(bool, saved);
        const auto probe = start(scenario);
        QCOMPARE(nextLine(*probe), QByteArray("window"));
        if (scenario.startsWith(QLatin1String("terminate"))) {
            QCOMPARE(nextLine(*probe), QByteArray("saving"));
            QCOMPARE(::kill(pid_t(probe->processId()), SIGTERM), 0);
        }
        if (!saved)
            QCOMPARE(nextLine(*probe), QByteArray("alert: Your last change could not be saved"));
        QVERIFY(probe->waitForFinished(30000));
        QCOMPARE(probe->exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe->exitCode(), saved ? 0 : 1);
        QCOMPARE(storedAccounts(),
                 saved ? QStringLiteral(R"([{"customName":"Work","account":"work@example.com"}])")
                       : QString());
    }

    // The alert of the way out stays until it is answered, whatever happens meanwhile: its window
    // closed, the session's SIGTERM.
    void theWayOutsAlertOutlivesItsWindowAndTheSession() {
        const auto probe = start(QStringLiteral("answer-on-input"));
        QCOMPARE(nextLine(*probe), QByteArray("window"));
        QCOMPARE(nextLine(*probe), QByteArray("alert: Your last change could not be saved"));
        QCOMPARE(nextLine(*probe), QByteArray("closed"));
        QCOMPARE(::kill(pid_t(probe->processId()), SIGTERM), 0);
        QVERIFY(!probe->waitForFinished(1000));
        probe->write("OK\n");
        QVERIFY(probe->waitForFinished(10000));
        QCOMPARE(probe->exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe->exitCode(), 1);
    }

    // A start beside a running instance that does not answer says so and ends, rather than run
    // as a second writer of the same list.
    void startBesideAnInstanceThatDoesNotAnswerEnds() {
        const auto running = start(QStringLiteral("idle"));
        QCOMPARE(nextLine(*running), QByteArray("window"));
        QCOMPARE(::kill(pid_t(running->processId()), SIGSTOP), 0);
        const auto resume = qScopeGuard([&running] {
            ::kill(pid_t(running->processId()), SIGCONT);
            running->kill();
            running->waitForFinished(10000);
        });
        const auto second = start(QStringLiteral("idle"));
        QCOMPARE(nextLine(*second), QByteArray("alert: Vessoran is not responding"));
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 1);
        QCOMPARE(second->readAll(), QByteArray());
    }

    // The copied password leaves the clipboard on every way out: the application takes it off
    // itself, rather than leave it to its end (on a Mac, the pasteboard would keep it).
    void theCopiedPasswordLeavesOnEveryWayOut_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("the Quit key") << QStringLiteral("copy-quit") << 0;
        QTest::newRow("the session's SIGTERM") << QStringLiteral("copy-terminate") << 0;
        QTest::newRow("the quick exit after the quit wait")
            << QStringLiteral("copy-quick-exit") << 1;
    }

    void theCopiedPasswordLeavesOnEveryWayOut() {
        QFETCH(QString, scenario);
        QFETCH(int, exitCode);
        store({home});
        ClipboardOwners owners;
        QVERIFY(owners.watching());
        const auto probe = start(scenario);
        QCOMPARE(nextLine(*probe), QByteArray("window"));
        QCOMPARE(nextLine(*probe), QByteArray("copied"));
        if (scenario == QLatin1String("copy-terminate"))
            QCOMPARE(::kill(pid_t(probe->processId()), SIGTERM), 0);
        QVERIFY(probe->waitForFinished(30000));
        QCOMPARE(probe->exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe->exitCode(), exitCode);
        QCOMPARE(owners.changes(), (QStringList{QStringLiteral("set"), QStringLiteral("cleared")}));
    }

    // Qt's drag takes every key while it runs: the Quit key pressed then quits once the row is
    // dropped, with the move saved.
    void quitKeyDuringADragQuitsAfterTheDrop() {
        store({home, work});
        const auto probe = start(QStringLiteral("drag"));
        QCOMPARE(nextLine(*probe), QByteArray("window"));
        QCOMPARE(nextLine(*probe), QByteArray("dropped"));
        QVERIFY(probe->waitForFinished(10000));
        QCOMPARE(probe->exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe->exitCode(), 0);
        QCOMPARE(storedAccounts(),
                 QStringLiteral(R"([{"customName":"Work","account":"work@example.com"},)"
                                R"({"customName":"Home","account":"home@example.com"}])"));
    }

private:
    std::unique_ptr<QTemporaryDir> preferences_;
    QString label_;
    QString applicationId_;
};

QTEST_GUILESS_MAIN(ApplicationLifecycleTest)
#include "ApplicationLifecycleTest.moc"
