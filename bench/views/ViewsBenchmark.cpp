// Launch time, time per action and peak memory of the main window with no, 100, 1,000 and
// 10,000 stored accounts, beside a bare window of the same size; and, as the floor of every
// action, the time to encode the same list and save it durably. Each launch runs in a child
// process of its own, so that its time and peak memory are its own. The launch is timed to the
// first paint, which comes before the passwords; the peak memory is taken once they are in.
//
//   ViewsBenchmark                 all cases on the in-memory credential store
//   ViewsBenchmark --keyring       also the launch with 100 accounts on the Secret Service
//                                  (run it under dbus-run-session -- scripts/with-keyring)
//   ViewsBenchmark --mapwait PATH  launch times to the mapped window on a real X server, as
//                                  bench/tools/mapwait measures them (run it under Xvfb)

#include "AccountListCell.h"
#include "AccountListCodec.h"
#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "ContentView.h"
#include "CredentialStore.h"
#include "MemoryCredentialStore.h"
#include "PlainButton.h"
#include "PreferencesSync.h"
#include "SecretClipboard.h"
#include "StoredList.h"
#include "TestCredentials.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPaintEvent>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

namespace {

// Long enough for any write of the in-memory store or the test keyring.
constexpr std::chrono::seconds writeLimit(60);

const QString organization = QStringLiteral("Dorvath");
const QString application = QStringLiteral("Vessoran");

QList<Account> sampleAccounts(int count) {
    QList<Account> accounts;
    for (int i = 0; i < count; ++i)
        accounts.append({QStringLiteral("Account %1").arg(i),
                         QStringLiteral("user%1@example.com").arg(i),
                         QStringLiteral("pw-%1-x").arg(i)});
    return accounts;
}

// Peak resident memory of this process, in MiB.
double peakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Calls done() once the window has painted for the first time. The window itself may get no
// paint event when its children cover it, so watch them all.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> done)
        : done_(std::move(done)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && done_) {
            QTimer::singleShot(0, std::move(done_));
            done_ = nullptr;
        }
        return false;
    }

private:
    std::function<void()> done_;
};

// Child: show a bare 480x300 window, report once it has painted.
int runBare(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(480, 300);
    window.setWindowTitle(QStringLiteral("Vessoran"));
    FirstPaint painted([] {
        std::printf("painted\npeak %.1f\n", peakMemory());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    window.show();
    return app.exec();
}

struct Timing {
    QList<double> total;
    // The part after the click's own work (for most actions the store's write, until it
    // answers): the list reading the new list and redrawing.
    QList<double> redraw;
};

// The time from a click (or drop) to the end of the list's redraw: the write answers later,
// with the event loop running; the redraw runs from the event queue, then the window paints.
void timeAction(Timing& timing, AppDelegate& delegate, const std::function<void()>& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    std::optional<bool> saved;
    const QMetaObject::Connection answered = QObject::connect(
        &delegate, &AppDelegate::changesFinished, [&saved](bool finished) { saved = finished; });
    delegate.finishChanges(writeLimit);
    while (!saved)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(answered);
    if (!*saved)
        qFatal("A change was not written");
    const qint64 acted = timer.nsecsElapsed();
    QWidget* window = delegate.window();
    QCoreApplication::sendPostedEvents();
    window->repaint();
    timing.total.append(timer.nsecsElapsed() / 1e6);
    timing.redraw.append((timer.nsecsElapsed() - acted) / 1e6);
}

QList<AccountListCell*> cellsInOrder(QWidget* window) {
    QList<AccountListCell*> cells;
    for (AccountListCell* cell : window->findChildren<AccountListCell*>()) {
        if (cell->position() >= 0)
            cells.append(cell);
    }
    std::sort(cells.begin(), cells.end(),
              [](auto* a, auto* b) { return a->position() < b->position(); });
    return cells;
}

// The rows on screen show their passwords, or that they could not be read.
bool passwordsRead(QWidget* window, int count) {
    const QList<AccountListCell*> cells = cellsInOrder(window);
    return (count == 0 || !cells.isEmpty()) &&
           std::none_of(cells.begin(), cells.end(), [](const AccountListCell* cell) {
               return cell->row().password == AccountRow::Password::NotRead;
           });
}

void measureActions(AppDelegate& delegate, int rounds, int count) {
    QWidget* window = delegate.window();
    auto* content = window->findChild<ContentView*>();
    Timing add, remove, move, reveal;
    for (int round = 0; round < rounds; ++round) {
        // Add through the sheet: fill it in, then time the click on "Add".
        QAbstractButton* addButton = nullptr;
        for (auto* button : window->findChildren<PlainButton*>()) {
            if (button->accessibleName() == QLatin1String("Add account"))
                addButton = button;
        }
        addButton->click();
        QWidget* sheet = QApplication::activeModalWidget();
        sheet->findChild<QLineEdit*>(QStringLiteral("customName"))->setText(QStringLiteral("New"));
        sheet->findChild<QLineEdit*>(QStringLiteral("account"))
            ->setText(QStringLiteral("new%1@example.com").arg(round));
        sheet->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("pw"));
        auto* confirm = sheet->findChild<QAbstractButton*>(QStringLiteral("confirm"));
        timeAction(add, delegate, [&] { confirm->click(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Delete the first row, which is in view.
        AccountListCell* first = cellsInOrder(window).first();
        auto* trash = first->controls().last();
        timeAction(remove, delegate, [&] { QTest::mouseClick(trash, Qt::LeftButton); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A drop of the first row below the last one, as the list makes it.
        timeAction(move, delegate, [&] { content->moveAccount({0}, count); });

        AccountListCell* cell = cellsInOrder(window).first();
        timeAction(reveal, delegate,
                   [&] { QTest::mouseClick(cell->controls().first(), Qt::LeftButton); });
    }
    std::printf("actions %.1f %.1f %.1f %.1f | redraw %.1f %.1f %.1f %.1f\n", median(add.total),
                median(remove.total), median(move.total), median(reveal.total), median(add.redraw),
                median(remove.redraw), median(move.redraw), median(reveal.redraw));
}

// Child: launch the application on the accounts the parent stored, report the first paint and,
// once the passwords are in, the peak memory; with "actions", then time the actions.
int runApplication(int argc, char** argv, const QString& credentials, bool actions) {
    QApplication app(argc, argv);
    ApplicationIdentity::apply();
    std::unique_ptr<CredentialStore> store;
    if (credentials == QLatin1String("memory")) {
        auto memory = std::make_unique<MemoryCredentialStore>();
        // The passwords are already in the credential store when the application starts; filling
        // this stand-in is no part of the launch.
        QElapsedTimer seeding;
        seeding.start();
        const QList<Account> accounts =
            sampleAccounts(qEnvironmentVariableIntValue("BENCH_ACCOUNTS"));
        for (const Account& account : accounts)
            memory->items.insert(account.account, Secret::fromText(account.password));
        store = std::move(memory);
        std::printf("seeded %.1f\n", seeding.nsecsElapsed() / 1e6);
        std::fflush(stdout);
    } else {
        TestCredentials::requireTestKeyring();
        store = CredentialStore::createForPlatform(credentials);
    }
    SecretClipboard clipboard;
    AppDelegate delegate(std::move(store), clipboard);
    const int count = qEnvironmentVariableIntValue("BENCH_ACCOUNTS");
    FirstPaint painted([&] {
        std::printf("painted\n");
        std::fflush(stdout);
        // The read of the passwords is no change of the list: finishChanges() does not wait
        // for it.
        if (!QTest::qWaitFor([&] { return passwordsRead(delegate.window(), count); },
                             std::chrono::milliseconds(writeLimit).count()))
            qFatal("The passwords were not read");
        std::printf("peak %.1f\n", peakMemory());
        std::fflush(stdout);
        if (actions)
            measureActions(delegate, 21, count);
        QCoreApplication::quit();
    });
    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    return app.exec();
}

struct Launch {
    double milliseconds = 0;
    double peakMiB = 0;
    QString actions;
};

// With mapWait, the time is the one that mapwait prints: from the start to the window's mapping.
Launch launchChild(const QStringList& arguments, const QProcessEnvironment& environment,
                   const QString& mapWait = {}) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    if (mapWait.isEmpty())
        child.start(QCoreApplication::applicationFilePath(), arguments);
    else
        child.start(mapWait, QStringList{QStringLiteral("Vessoran"),
                                         QCoreApplication::applicationFilePath()} +
                                 arguments);
    Launch launch;
    double seeding = 0;
    while (child.waitForReadyRead(60000) || child.canReadLine()) {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (line.startsWith(QLatin1String("seeded "))) {
                seeding = line.mid(7).toDouble();
            } else if (line == QLatin1String("painted")) {
                launch.milliseconds = timer.nsecsElapsed() / 1e6 - seeding;
            } else if (line.startsWith(QLatin1String("peak "))) {
                launch.peakMiB = line.mid(5).toDouble();
            } else if (line.startsWith(QLatin1String("actions "))) {
                launch.actions = line.mid(8);
            } else if (!mapWait.isEmpty() && !line.isEmpty() && line[0].isDigit()) {
                launch.milliseconds = line.toDouble() - seeding;
            }
        }
        if (child.state() == QProcess::NotRunning)
            break;
    }
    child.waitForFinished(60000);
    return launch;
}

// The write's own floor: encoding the list and saving it durably, nothing else.
double encodeAndSave(int count) {
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("Floor.conf")), QSettings::IniFormat);
    const QList<Account> accounts = sampleAccounts(count);
    QList<Account> changed = accounts;
    changed.move(0, count - 1);
    QList<double> times;
    for (int run = 0; run < 21; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray text = AccountListCodec::encode(run % 2 ? changed : accounts);
        settings.setValue(QStringLiteral("accounts"), QString::fromUtf8(text));
        if (PreferencesSync::save(settings) != PreferencesSync::Outcome::Saved)
            qFatal("The floor's settings could not be saved");
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Stores the accounts in a fresh preferences folder, as a previous run would have left them.
void storeAccounts(const QString& configFolder, int count, CredentialStore& credentials) {
    QSettings settings(configFolder + QStringLiteral("/Dorvath/Vessoran.conf"),
                       QSettings::IniFormat);
    if (const QString error = StoredList::write(settings, credentials, sampleAccounts(count));
        !error.isEmpty())
        qFatal("The accounts could not be stored: %s", qPrintable(error));
}

int runParent(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool keyring = app.arguments().contains(QLatin1String("--keyring"));
    const qsizetype mapWaitAt = app.arguments().indexOf(QLatin1String("--mapwait"));
    const QString mapWait = mapWaitAt > 0 ? app.arguments().value(mapWaitAt + 1) : QString();
    constexpr int launches = 5;
    QTextStream out(stdout);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QList<double> bareTimes, bareMemory;
    for (int i = 0; i < launches; ++i) {
        const Launch launch = launchChild({QStringLiteral("bare")}, environment, mapWait);
        bareTimes.append(launch.milliseconds);
        bareMemory.append(launch.peakMiB);
    }
    const double bareTime = median(bareTimes);
    const double bareMiB = median(bareMemory);
    // mapwait ends the child before it can tell its peak memory.
    const auto memoryText = [&](double value) {
        return mapWait.isEmpty() ? QString::number(value, 'f', value < 10 ? 2 : 1)
                                 : QStringLiteral("-");
    };
    out << QStringLiteral("platform %1, launch timed to the %2\n")
               .arg(environment.value(QStringLiteral("QT_QPA_PLATFORM")),
                    mapWait.isEmpty() ? QStringLiteral("first paint")
                                      : QStringLiteral("mapped window (mapwait)"));
    out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
               .arg(QStringLiteral("case"), -22)
               .arg(QStringLiteral("launch ms"), 10)
               .arg(QStringLiteral("x bare"), 7)
               .arg(QStringLiteral("peak MiB"), 9)
               .arg(QStringLiteral("x bare"), 7)
               .arg(QStringLiteral("median ms: add delete move reveal | of which redraw | "
                                   "floor: encode and save | slowest action / floor"));
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("bare window"), -22)
               .arg(bareTime, 10, 'f', 1)
               .arg(1.0, 7, 'f', 2)
               .arg(memoryText(bareMiB), 9)
               .arg(memoryText(1.0), 7);
    out.flush();

    auto runCase = [&](const QString& name, int count, const QString& credentials,
                       CredentialStore& seedStore) {
        QTemporaryDir config;
        storeAccounts(config.path(), count, seedStore);
        QProcessEnvironment caseEnvironment = environment;
        caseEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        caseEnvironment.insert(QStringLiteral("BENCH_ACCOUNTS"), QString::number(count));
        QList<double> times, memory;
        for (int i = 0; i < launches; ++i) {
            const Launch launch =
                launchChild({QStringLiteral("app"), credentials}, caseEnvironment, mapWait);
            times.append(launch.milliseconds);
            memory.append(launch.peakMiB);
        }
        QString actions;
        if (credentials == QLatin1String("memory") && count > 0 && mapWait.isEmpty()) {
            // Each action changes the stored list: start again from the same accounts.
            storeAccounts(config.path(), count, seedStore);
            actions = launchChild({QStringLiteral("app"), credentials, QStringLiteral("actions")},
                                  caseEnvironment)
                          .actions;
            const double floor = encodeAndSave(count);
            double slowest = 0;
            for (const QString& field : actions.section(QLatin1Char('|'), 0, 0)
                                            .split(QLatin1Char(' '), Qt::SkipEmptyParts))
                slowest = std::max(slowest, field.toDouble());
            actions += QStringLiteral(" | floor %1 | %2")
                           .arg(floor, 0, 'f', 1)
                           .arg(slowest / floor, 0, 'f', 2);
        }
        out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                   .arg(name, -22)
                   .arg(median(times), 10, 'f', 1)
                   .arg(median(times) / bareTime, 7, 'f', 2)
                   .arg(memoryText(median(memory)), 9)
                   .arg(memoryText(median(memory) / bareMiB), 7)
                   .arg(actions);
        out.flush();
    };

    for (int count : {0, 100, 1000, 10000}) {
        // Holds the passwords already, as the child's stand-in does: storing the list writes
        // only its text.
        MemoryCredentialStore seed;
        for (const Account& account : sampleAccounts(count))
            seed.items.insert(account.account, Secret::fromText(account.password));
        runCase(QStringLiteral("%1 accounts").arg(count), count, QStringLiteral("memory"), seed);
    }
    if (keyring) {
        TestCredentials::requireTestKeyring();
        const QString label = QStringLiteral("VessoranBenchmark-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces);
        std::unique_ptr<CredentialStore> secrets = CredentialStore::createForPlatform(label);
        // The keyring is a throwaway one (scripts/with-keyring): its items go with it.
        runCase(QStringLiteral("100 accounts, keyring"), 100, label, *secrets);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "bare") == 0)
        return runBare(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "app") == 0)
        return runApplication(argc, argv, QString::fromLocal8Bit(argv[2]),
                              argc > 3 && qstrcmp(argv[3], "actions") == 0);
    return runParent(argc, argv);
}
