#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <vector>

namespace {

const QString applicationId = QStringLiteral("dev.dorvath.Vessoran");

// One user's desktop session: a session bus of its own, and a runtime folder of its own.
class Session {
public:
    enum class Bus { Own, None };

    explicit Session(Bus bus = Bus::Own) {
        if (bus == Bus::None) {
            // What D-Bus itself reads as "no session bus here".
            address_ = QStringLiteral("disabled:");
            return;
        }
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    ~Session() {
        daemon_.terminate();
        daemon_.waitForFinished(10000);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QString address() const { return address_; }
    QString runtimeFolder() const { return runtime_.path(); }

private:
    QProcess daemon_;
    QString address_;
    QTemporaryDir runtime_;
};

// Owns the name and takes the question to come forward without ever answering it.
class SilentOwner : public QDBusVirtualObject {
public:
    bool asked() const { return asked_; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() != QLatin1String("Activate"))
            return false;
        asked_ = true;
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    std::atomic_bool asked_ = false;
};

} // namespace

// Runs real processes of SingleInstanceProbe in sessions of their own, with a session bus (its
// name there) and without (a lock file and a local socket in the runtime folder, as on a Mac).
class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    static void mechanisms() {
        QTest::addColumn<Session::Bus>("bus");
        QTest::newRow("session bus") << Session::Bus::Own;
        QTest::newRow("no session bus") << Session::Bus::None;
    }

    static std::unique_ptr<QProcess> start(const Session& session) {
        auto probe = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.runtimeFolder());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address());
        // With a display, D-Bus would start a bus of its own where there is none.
        environment.remove(QStringLiteral("DISPLAY"));
        probe->setProcessEnvironment(environment);
        probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe->start(QStringLiteral(SINGLE_INSTANCE_PROBE), {applicationId});
        return probe;
    }

    static QByteArray nextLine(QProcess& probe) {
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(10000))
                return probe.readAll().trimmed();
        }
        return probe.readLine().trimmed();
    }

    // Closing its input is how a primary probe is told to quit.
    static void stop(QProcess& probe) {
        probe.closeWriteChannel();
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
    }

    // Closing its input is also how a start that found the instance not responding is told that
    // its alert was answered.
    static void stopNotResponding(QProcess& probe) {
        probe.closeWriteChannel();
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 1);
    }

    static void expectSecondaryThatActivates(const Session& session, QProcess& primary) {
        const auto second = start(session);
        QCOMPARE(nextLine(*second), QByteArray("secondary"));
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(nextLine(primary), QByteArray("activated"));
    }

private slots:
    void initTestCase() {
        const Session session;
        QVERIFY2(!session.address().isEmpty(), "dbus-daemon did not start a session bus");
    }

    void secondStartActivatesTheFirst_data() { mechanisms(); }

    void secondStartActivatesTheFirst() {
        QFETCH(Session::Bus, bus);
        const Session session(bus);
        const auto first = start(session);
        QCOMPARE(nextLine(*first), QByteArray("primary"));

        expectSecondaryThatActivates(session, *first);
        expectSecondaryThatActivates(session, *first);
        stop(*first);

        const auto afterQuit = start(session);
        QCOMPARE(nextLine(*afterQuit), QByteArray("primary"));
        stop(*afterQuit);
    }

    // Stopped (Ctrl+Z in a terminal) or stuck, the instance keeps its name: a start must neither
    // wait D-Bus's 25 seconds nor run beside it.
    void startBesideAStoppedInstanceSaysSoAndEnds_data() { mechanisms(); }

    void startBesideAStoppedInstanceSaysSoAndEnds() {
        QFETCH(Session::Bus, bus);
        const Session session(bus);
        const auto stopped = start(session);
        QCOMPARE(nextLine(*stopped), QByteArray("primary"));
        QCOMPARE(::kill(pid_t(stopped->processId()), SIGSTOP), 0);
        const auto second = start(session);
        QCOMPARE(nextLine(*second), QByteArray("not responding"));
        stopNotResponding(*second);
        QCOMPARE(::kill(pid_t(stopped->processId()), SIGCONT), 0);
        stop(*stopped);
    }

    // While a start says that the instance does not answer, the user ends the instance, as the
    // alert advises, and starts again: that start is the instance, rather than handing over to
    // the one that only says so and ends.
    void startAfterTheHungInstanceEndedIsTheInstance_data() { mechanisms(); }

    void startAfterTheHungInstanceEndedIsTheInstance() {
        QFETCH(Session::Bus, bus);
        const Session session(bus);
        const auto hung = start(session);
        QCOMPARE(nextLine(*hung), QByteArray("primary"));
        QCOMPARE(::kill(pid_t(hung->processId()), SIGSTOP), 0);
        const auto alerting = start(session);
        QCOMPARE(nextLine(*alerting), QByteArray("not responding"));
        hung->kill();
        QVERIFY(hung->waitForFinished(10000));

        const auto again = start(session);
        QCOMPARE(nextLine(*again), QByteArray("primary"));
        expectSecondaryThatActivates(session, *again);
        stopNotResponding(*alerting);
        stop(*again);
    }

    // The instance waits at quit for its last change: a start meanwhile becomes the next
    // instance once it has gone, instead of bringing forward a window that is about to go.
    void startDuringTheQuitWaitTakesOverOnceItEnds_data() { mechanisms(); }

    void startDuringTheQuitWaitTakesOverOnceItEnds() {
        QFETCH(Session::Bus, bus);
        const Session session(bus);
        QProcess errors;
        if (bus == Session::Bus::Own) {
            QProcessEnvironment environment;
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address());
            errors.setProcessEnvironment(environment);
            errors.start(QStringLiteral("dbus-monitor"),
                         {QStringLiteral("--session"), QStringLiteral("type='error'")});
            QVERIFY(errors.waitForStarted(10000));
        }
        const auto quitting = start(session);
        QCOMPARE(nextLine(*quitting), QByteArray("primary"));
        quitting->write("quit\n");
        QCOMPARE(nextLine(*quitting), QByteArray("quitting"));

        const auto next = start(session);
        if (bus == Session::Bus::Own) {
            QByteArray seen;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    seen += errors.readAll();
                    return seen.contains("dev.dorvath.Vessoran.Error.Quitting");
                },
                10000));
        }
        // Neither handed over nor the instance while the quitting one is there.
        QVERIFY(!next->waitForReadyRead(1000));
        stop(*quitting);
        QCOMPARE(nextLine(*next), QByteArray("primary"));
        expectSecondaryThatActivates(session, *next);
        stop(*next);
        errors.terminate();
        errors.waitForFinished(10000);
    }

    void crashedInstanceDoesNotBlockTheNextStart_data() { mechanisms(); }

    void crashedInstanceDoesNotBlockTheNextStart() {
        QFETCH(Session::Bus, bus);
        const Session session(bus);
        const auto crashing = start(session);
        QCOMPARE(nextLine(*crashing), QByteArray("primary"));
        crashing->kill();
        QVERIFY(crashing->waitForFinished(10000));

        const auto next = start(session);
        QCOMPARE(nextLine(*next), QByteArray("primary"));
        expectSecondaryThatActivates(session, *next);
        stop(*next);
    }

    // The owner of the name is gone before it answers, as when it crashes at that moment: the
    // start that asked takes the name, and is found by the next one.
    void ownerGoneWhileAskedDoesNotBlockTheStart() {
        const Session session;
        SilentOwner owner;
        {
            QDBusConnection ownerConnection =
                QDBusConnection::connectToBus(session.address(), QStringLiteral("owner"));
            QVERIFY(ownerConnection.registerVirtualObject(QStringLiteral("/dev/dorvath/Vessoran"),
                                                          &owner));
            QCOMPARE(ownerConnection.interface()->registerService(applicationId).value(),
                     QDBusConnectionInterface::ServiceRegistered);
        }
        const auto asking = start(session);
        QTRY_VERIFY_WITH_TIMEOUT(owner.asked(), 10000);
        QDBusConnection::disconnectFromBus(QStringLiteral("owner"));

        QCOMPARE(nextLine(*asking), QByteArray("primary"));
        expectSecondaryThatActivates(session, *asking);
        stop(*asking);
    }

    void simultaneousStartsLeaveOnePrimary_data() { mechanisms(); }

    void simultaneousStartsLeaveOnePrimary() {
        QFETCH(Session::Bus, bus);
        const Session session(bus);
        std::vector<std::unique_ptr<QProcess>> probes;
        for (int i = 0; i < 6; ++i)
            probes.push_back(start(session));

        QProcess* primary = nullptr;
        for (const auto& probe : probes) {
            const QByteArray role = nextLine(*probe);
            if (role == "primary") {
                QVERIFY2(!primary, "two processes both became the primary instance");
                primary = probe.get();
            } else {
                QCOMPARE(role, QByteArray("secondary"));
                QVERIFY(probe->waitForFinished(10000));
            }
        }
        QVERIFY(primary);
        for (std::size_t i = 1; i < probes.size(); ++i)
            QCOMPARE(nextLine(*primary), QByteArray("activated"));
        stop(*primary);
    }

    // What an earlier version, a crash or a damaged disk left in the runtime folder.
    void damagedLeftoversDoNotBlockTheStart_data() {
        QTest::addColumn<Session::Bus>("bus");
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<bool>("folder");
        const QString lock = applicationId + QStringLiteral(".lock");
        const QString socket = applicationId + QStringLiteral(".socket");
        for (const Session::Bus bus : {Session::Bus::Own, Session::Bus::None}) {
            const char* mechanism = bus == Session::Bus::Own ? "session bus" : "no session bus";
            QTest::addRow("%s, folder in place of the lock", mechanism) << bus << lock << true;
            QTest::addRow("%s, lock file of garbage", mechanism) << bus << lock << false;
            QTest::addRow("%s, folder in place of the socket", mechanism) << bus << socket << true;
            QTest::addRow("%s, file in place of the socket", mechanism) << bus << socket << false;
        }
    }

    void damagedLeftoversDoNotBlockTheStart() {
        QFETCH(Session::Bus, bus);
        QFETCH(QString, leftover);
        QFETCH(bool, folder);
        const Session session(bus);
        const QString path = QDir(session.runtimeFolder()).filePath(leftover);
        if (folder) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x01\xff not what was written here\n\n\n");
        }
        const auto probe = start(session);
        QCOMPARE(nextLine(*probe), QByteArray("primary"));
        stop(*probe);
    }

    // Another program on the bus holds the name and knows nothing of coming forward.
    void nameHeldByAnotherProgramDoesNotBlockTheStart() {
        const Session session;
        {
            QDBusConnection holder =
                QDBusConnection::connectToBus(session.address(), QStringLiteral("holder"));
            QVERIFY(holder.isConnected());
            QCOMPARE(holder.interface()->registerService(applicationId).value(),
                     QDBusConnectionInterface::ServiceRegistered);

            const auto probe = start(session);
            QCOMPARE(nextLine(*probe), QByteArray("primary"));
            stop(*probe);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("holder"));
    }

    void eachSessionHasItsOwnInstance_data() { mechanisms(); }

    void eachSessionHasItsOwnInstance() {
        QFETCH(Session::Bus, bus);
        const Session mine(bus);
        const Session theirs(bus);
        const auto myInstance = start(mine);
        const auto theirInstance = start(theirs);
        QCOMPARE(nextLine(*myInstance), QByteArray("primary"));
        QCOMPARE(nextLine(*theirInstance), QByteArray("primary"));
        stop(*myInstance);
        stop(*theirInstance);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
