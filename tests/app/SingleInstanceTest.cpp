#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Runs real processes of SingleInstanceProbe. Each test gives them a runtime folder of its own,
// which stands for one user's session.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    static std::unique_ptr<QProcess> start(const QString& runtimeFolder) {
        auto probe = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        probe->setProcessEnvironment(environment);
        probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe->start(QStringLiteral(SINGLE_INSTANCE_PROBE), {QStringLiteral("Vessoran")});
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

    static void expectSecondaryThatActivates(const QString& runtimeFolder, QProcess& primary) {
        const auto second = start(runtimeFolder);
        QCOMPARE(nextLine(*second), QByteArray("secondary"));
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(nextLine(primary), QByteArray("activated"));
    }

private slots:
    void secondStartActivatesTheFirst() {
        QTemporaryDir session;
        const auto first = start(session.path());
        QCOMPARE(nextLine(*first), QByteArray("primary"));

        expectSecondaryThatActivates(session.path(), *first);
        expectSecondaryThatActivates(session.path(), *first);
        stop(*first);

        const auto afterQuit = start(session.path());
        QCOMPARE(nextLine(*afterQuit), QByteArray("primary"));
        stop(*afterQuit);
    }

    void crashedInstanceDoesNotBlockTheNextStart() {
        QTemporaryDir session;
        const auto crashing = start(session.path());
        QCOMPARE(nextLine(*crashing), QByteArray("primary"));
        crashing->kill();
        QVERIFY(crashing->waitForFinished(10000));
        QVERIFY(QFileInfo::exists(session.filePath(QStringLiteral("Vessoran"))));

        const auto next = start(session.path());
        QCOMPARE(nextLine(*next), QByteArray("primary"));
        expectSecondaryThatActivates(session.path(), *next);
        stop(*next);
    }

    void simultaneousStartsLeaveOnePrimary() {
        QTemporaryDir session;
        std::vector<std::unique_ptr<QProcess>> probes;
        for (int i = 0; i < 6; ++i)
            probes.push_back(start(session.path()));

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

    void damagedLeftoversDoNotBlockTheStart_data() {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder in place of the lock") << QStringLiteral("Vessoran.lock") << true;
        QTest::newRow("lock file of garbage") << QStringLiteral("Vessoran.lock") << false;
        QTest::newRow("folder in place of the socket") << QStringLiteral("Vessoran") << true;
        QTest::newRow("file in place of the socket") << QStringLiteral("Vessoran") << false;
    }

    void damagedLeftoversDoNotBlockTheStart() {
        QFETCH(QString, leftover);
        QFETCH(bool, folder);
        QTemporaryDir session;
        const QString path = session.filePath(leftover);
        if (folder) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x01\xff not what was written here\n\n\n");
        }
        const auto probe = start(session.path());
        QCOMPARE(nextLine(*probe), QByteArray("primary"));
        stop(*probe);
    }

    void eachSessionHasItsOwnInstance() {
        QTemporaryDir mine;
        QTemporaryDir theirs;
        const auto myInstance = start(mine.path());
        const auto theirInstance = start(theirs.path());
        QCOMPARE(nextLine(*myInstance), QByteArray("primary"));
        QCOMPARE(nextLine(*theirInstance), QByteArray("primary"));
        stop(*myInstance);
        stop(*theirInstance);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
