#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The real program keeps its memory to itself: the kernel makes a process that is not dumpable
// write no core file, and gives its /proc files (other than the folder itself) to root, so that
// the user's other processes can't read its memory. The program runs as a user of its own (nobody,
// when the test runs as root), as any other program of that user would.

namespace {

constexpr uid_t nobody = 65534;

uid_t user() {
    return ::geteuid() == 0 ? nobody : ::geteuid();
}

} // namespace

class ProcessProtectionTest : public QObject {
    Q_OBJECT

private slots:
    void processFilesBelongToRootOnlyForVessoran_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Vessoran") << QStringLiteral(VESSORAN) << QStringList() << true;
        // Shows that the test tells the two apart.
        QTest::newRow("another program of the same user")
            << QStringLiteral("/bin/sleep") << QStringList{QStringLiteral("60")} << false;
    }

    void processFilesBelongToRootOnlyForVessoran() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, closed);
        // Its home, preferences and runtime folder, where it may write as that user.
        QTemporaryDir home;
        QVERIFY(::chown(QFile::encodeName(home.path()).constData(), user(), user()) == 0);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            environment.insert(QString::fromLatin1(variable), home.path());
        // No keyring and no session bus to reach: the window comes up without them.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (::geteuid() == 0)
            process.start(QStringLiteral("setpriv"),
                          QStringList{QStringLiteral("--reuid=%1").arg(nobody),
                                      QStringLiteral("--regid=%1").arg(nobody),
                                      QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                      program} +
                              arguments);
        else
            process.start(program, arguments);
        QVERIFY(process.waitForStarted(10000));
        const auto stop = qScopeGuard([&process] {
            process.kill();
            process.waitForFinished(10000);
        });
        const QString folder = QStringLiteral("/proc/%1").arg(process.processId());
        // Once the program itself runs, not setpriv before it.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(folder + QStringLiteral("/exe")).canonicalFilePath(),
                                  QFileInfo(program).canonicalFilePath(), 10000);
        // Its memory, as another process would open it.
        const QString memory = folder + QStringLiteral("/mem");
        if (closed) {
            QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(memory).ownerId(), 0u, 10000);
        } else {
            QTest::qWait(500);
            QCOMPARE(QFileInfo(memory).ownerId(), uint(user()));
        }
        QCOMPARE(process.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(ProcessProtectionTest)
#include "ProcessProtectionTest.moc"
