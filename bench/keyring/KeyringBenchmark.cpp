// The main window on the real Secret Service, with the passwords of its accounts stored in the
// keyring: the launch beside a bare window of the same size measured in the same run, the longest
// stall of the GUI thread during the launch and each action, and the time from a click on "Add"
// to the new row on screen. Everything goes through the application's own objects and widgets,
// and waits for what the user would see, so that it times synchronous and asynchronous
// credential calls alike. Each launch runs in a child process of its own.
//
//   KeyringBenchmark [--runs N]          launch timed to the first paint (offscreen)
//   KeyringBenchmark --mapwait PATH      launch timed to the mapped window on a real X server,
//                                        as bench/tools/mapwait measures it (under Xvfb)
//
// Run it inside dbus-run-session -- scripts/with-keyring: it fills the keyring with 1,040 items
// of its own and removes them at the end.

#include "AccountListCell.h"
#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "CredentialStore.h"
#include "KeyringItems.h"
#include "SecretClipboard.h"
#include "TestCredentials.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <time.h>
#include <vector>

namespace {

QElapsedTimer sinceStart;

double now() {
    return sinceStart.nsecsElapsed() / 1e6;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double maximum(const QList<double>& values) {
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

QString accountId(int index) {
    return QStringLiteral("user%1@example.com").arg(index);
}

// Milliseconds of processor time the calling thread has used.
double threadTime() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

// A 1 ms timer on the GUI thread: the longest gap between its ticks is the longest time the
// thread kept away from its event loop. The thread's own processor time in that gap tells work
// apart from waiting: on a busy machine other processes take the processors from it too.
class StallMeter : public QObject {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const double tick = now();
            const double used = threadTime();
            if (tick - last_ > longest_) {
                longest_ = tick - last_;
                longestUsed_ = used - lastUsed_;
            }
            last_ = tick;
            lastUsed_ = used;
        });
        timer_.start(1);
    }
    // The gap that is under way counts: it may be the stall about to be measured.
    void restart() { longest_ = longestUsed_ = 0; }
    double longest() const { return longest_; }
    double longestUsed() const { return longestUsed_; }

private:
    QTimer timer_;
    double last_ = now();
    double lastUsed_ = threadTime();
    double longest_ = 0;
    double longestUsed_ = 0;
};

// Turns the event loop until ready() holds; false after the time-out. It never sleeps, so that
// the stall meter measures the application, not the waiting.
bool waitUntil(const std::function<bool()>& ready, int timeoutMs = 60000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void idle(int milliseconds) {
    const double until = now() + milliseconds;
    waitUntil([&] { return now() >= until; });
}

// The first paint of the window at which shown() held: the result on screen.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window)
        : window_(window) {
        qApp->installEventFilter(this);
    }
    void expect(std::function<bool()> shown) {
        shown_ = std::move(shown);
        shownAt_ = -1;
    }
    double shownAt() const { return shownAt_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || shownAt_ >= 0 || !shown_)
            return false;
        if (const auto* widget = qobject_cast<QWidget*>(watched);
            widget && widget->window() == window_ && shown_())
            shownAt_ = now();
        return false;
    }

private:
    QWidget* window_;
    std::function<bool()> shown_;
    double shownAt_ = -1;
};

QList<AccountListCell*> visibleRows(QWidget* window) {
    QList<AccountListCell*> rows = window->findChildren<AccountListCell*>();
    rows.removeIf([](AccountListCell* row) { return !row->isVisible(); });
    return rows;
}

AccountListCell* row(QWidget* window, const QString& name) {
    for (AccountListCell* cell : visibleRows(window)) {
        if (cell->accessibleName() == name)
            return cell;
    }
    return nullptr;
}

// A button of the parent's own window: the edit popover is a window among the row's children.
QAbstractButton* button(QWidget* parent, const QString& textOrName) {
    for (auto* button : parent->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->window() == parent->window() &&
            (button->text() == textOrName || button->accessibleName() == textOrName))
            return button;
    }
    return nullptr;
}

QLineEdit* entry(QWidget* form, const QString& label) {
    for (auto* text : form->findChildren<QLabel*>()) {
        if (text->text() == label)
            return qobject_cast<QLineEdit*>(text->buddy());
    }
    return nullptr;
}

// The edit popover: a window of its own.
QWidget* windowWithButton(const QString& text) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && button(window, text))
            return window;
    }
    return nullptr;
}

void failed(const char* what) {
    std::printf("%s: timed out\n", what);
    std::fflush(stdout);
    std::exit(1);
}

// A row's password is in once its Login button can be pressed (Edit can be also when the keyring
// kept the password back).
bool passwordsShown(QWidget* window) {
    const QList<AccountListCell*> rows = visibleRows(window);
    return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](AccountListCell* cell) {
        const QAbstractButton* login = button(cell, QStringLiteral("Login"));
        return login && login->isEnabled();
    });
}

// Milliseconds since the start when the rows were first painted with their passwords in.
double passwordsOnScreen(QWidget* window, PaintWatch& paints) {
    paints.expect([window] { return passwordsShown(window); });
    if (!waitUntil([&] { return paints.shownAt() >= 0; }))
        failed("launch");
    return paints.shownAt();
}

void scrollTo(QWidget* window, bool bottom) {
    QScrollBar* bar = window->findChild<QScrollArea*>()->verticalScrollBar();
    bar->setValue(bottom ? bar->maximum() : bar->minimum());
}

// The last change in each folder, timed on a thread of its own: a file written there (the
// keyring's, the preferences') is seen also while the GUI thread is blocked.
class FolderChanges {
public:
    explicit FolderChanges(const QStringList& folders)
        : watcher_(folders) {
        QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &watcher_,
                         [this](const QString& folder) {
                             const QMutexLocker lock(&mutex_);
                             last_[folder] = now();
                         });
        watcher_.moveToThread(&thread_);
        thread_.start();
    }
    ~FolderChanges() {
        thread_.quit();
        thread_.wait();
    }
    // Milliseconds from since to the folder's last change; -1 when it did not change after it.
    double after(const QString& folder, double since) const {
        const QMutexLocker lock(&mutex_);
        const double last = last_.value(folder, -1);
        return last >= since ? last - since : -1;
    }

private:
    QThread thread_;
    QFileSystemWatcher watcher_;
    mutable QMutex mutex_;
    QHash<QString, double> last_;
};

struct ActionTimes {
    QList<double> durations;
    QList<double> stalls;
    // The GUI thread's processor time in each stall.
    QList<double> used;

    void print(const char* name) const {
        QStringList rounds;
        for (qsizetype i = 0; i < stalls.size(); ++i)
            rounds.append(
                QStringLiteral("%1/%2").arg(stalls[i], 0, 'f', 1).arg(used[i], 0, 'f', 1));
        std::printf("  %-7s %9.1f %9.1f %9.1f  (%s)\n", name, median(durations), median(stalls),
                    maximum(stalls), qPrintable(rounds.join(QLatin1Char(' '))));
    }
};

// Where the time of an add goes, from the click: the keyring's file written, the preferences
// file written, the click returned, the new row painted.
struct AddPhases {
    QList<double> keyringWritten, textWritten, clickReturned, rowShown;
};

class ActionsRun {
public:
    ActionsRun(QWidget* window, StallMeter& meter)
        : window_(window)
        , meter_(meter)
        , paints_(window)
        , settingsFolder_(QFileInfo(QSettings().fileName()).absolutePath())
        , keyringFolder_(qEnvironmentVariable("XDG_DATA_HOME",
                                              QDir::homePath() + QStringLiteral("/.local/share")) +
                         QStringLiteral("/keyrings"))
        , changes_({settingsFolder_, keyringFolder_}) {}

    double launchShown() { return passwordsOnScreen(window_, paints_); }

    void add(int round) {
        const QString name = QStringLiteral("Benchmark %1").arg(round);
        scrollTo(window_, true);
        QTest::mouseClick(button(window_, QStringLiteral("Add account")), Qt::LeftButton);
        // Closed, the sheet and the popover delete themselves.
        QPointer<QWidget> sheet;
        if (!waitUntil([&] { return (sheet = QApplication::activeModalWidget()) != nullptr; }))
            failed("add sheet");
        entry(sheet, QStringLiteral("&Custom Name"))->setText(name);
        entry(sheet, QStringLiteral("&Account"))
            ->setText(QStringLiteral("new%1@example.com").arg(round));
        entry(sheet, QStringLiteral("&Password"))->setText(QStringLiteral("new-password"));
        QAbstractButton* confirm = button(sheet, QStringLiteral("Add"));

        const double started = begin([&] { return row(window_, name) != nullptr; });
        QTest::mouseClick(confirm, Qt::LeftButton);
        const double returned = now();
        const double shown =
            end(adds_, started, "add", [&] { return !sheet || !sheet->isVisible(); });
        phases_.keyringWritten.append(changes_.after(keyringFolder_, started));
        phases_.textWritten.append(changes_.after(settingsFolder_, started));
        phases_.clickReturned.append(returned - started);
        phases_.rowShown.append(shown - started);
    }

    void edit(int round) {
        const QString name = QStringLiteral("Benchmark %1").arg(round);
        // The new row came in at the bottom edge: all of it in view, so that its change paints.
        scrollTo(window_, true);
        QTest::mouseClick(button(row(window_, name), QStringLiteral("Edit")), Qt::LeftButton);
        QPointer<QWidget> popover;
        if (!waitUntil([&] { return (popover = windowWithButton(QStringLiteral("Save"))); }))
            failed("edit popover");
        // Of another length than before, so that the masked password changes on screen.
        entry(popover, QStringLiteral("&Password"))->setText(QStringLiteral("changed-password"));
        QAbstractButton* save = button(popover, QStringLiteral("Save"));
        const double started = begin([&] { return !popover || !popover->isVisible(); });
        QTest::mouseClick(save, Qt::LeftButton);
        end(edits_, started, "edit");
    }

    void remove(int round) {
        const QString name = QStringLiteral("Benchmark %1").arg(round);
        QAbstractButton* trash = button(row(window_, name), QStringLiteral("Delete account"));
        const double started = begin([&] { return row(window_, name) == nullptr; });
        QTest::mouseClick(trash, Qt::LeftButton);
        end(removes_, started, "delete");
    }

    // The first row one place down, from the keyboard.
    void move() {
        scrollTo(window_, false);
        window_->activateWindow();
        if (!waitUntil([&] { return window_->isActiveWindow(); }))
            failed("activate window");
        AccountListCell* first = visibleRows(window_).first();
        for (AccountListCell* cell : visibleRows(window_)) {
            if (cell->y() < first->y())
                first = cell;
        }
        const QString name = first->accessibleName();
        const int top = first->y();
        QAbstractButton* login = button(first, QStringLiteral("Login"));
        login->setFocus();
        const double started = begin([&] {
            const AccountListCell* cell = row(window_, name);
            return cell && cell->y() > top;
        });
        QTest::keyClick(login, Qt::Key_Down, Qt::ControlModifier);
        end(moves_, started, "move");
    }

    void print() const {
        std::printf("  %-7s %9s %9s %9s  (%s)\n", "action", "median ms", "stall med", "stall max",
                    "each round: stall/GUI thread's processor ms in it");
        adds_.print("add");
        edits_.print("edit");
        removes_.print("delete");
        moves_.print("move");
        const auto phase = [](const QList<double>& values) {
            return values.contains(-1.0) ? QStringLiteral("-")
                                         : QString::number(median(values), 'f', 1);
        };
        std::printf("  add, median ms from the click: keyring file written %s, preferences file "
                    "written %s, click returned %s, new row painted %s\n",
                    qPrintable(phase(phases_.keyringWritten)),
                    qPrintable(phase(phases_.textWritten)),
                    qPrintable(phase(phases_.clickReturned)), qPrintable(phase(phases_.rowShown)));
        std::fflush(stdout);
    }

private:
    // Lets what led up to the action (a form opening) paint and end its stall first.
    double begin(std::function<bool()> shown) {
        idle(20);
        paints_.expect(std::move(shown));
        meter_.restart();
        return now();
    }

    // Waits for the result on screen (and for finished()), then a moment more, so that stalls
    // in the work queued behind it count too.
    double end(ActionTimes& times, double started, const char* what,
               const std::function<bool()>& finished = {}) {
        if (!waitUntil([&] { return paints_.shownAt() >= 0 && (!finished || finished()); }))
            failed(what);
        const double shown = paints_.shownAt();
        idle(30);
        times.durations.append(shown - started);
        times.stalls.append(meter_.longest());
        times.used.append(meter_.longestUsed());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown;
    }

    QWidget* window_;
    StallMeter& meter_;
    PaintWatch paints_;
    const QString settingsFolder_;
    const QString keyringFolder_;
    FolderChanges changes_;
    ActionTimes adds_, edits_, removes_, moves_;
    AddPhases phases_;
};

// Child: launch the application on the accounts the parent stored, measure the launch's stall
// until the passwords are on screen, then the actions, round after round.
int runActions(int argc, char** argv, const QString& label, int rounds) {
    QApplication app(argc, argv);
    ApplicationIdentity::apply();
    SecretClipboard clipboard;
    AppDelegate delegate(CredentialStore::createForPlatform(label), clipboard);
    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    // The event loop starts right after: the launch's stall counts from there, and apart from
    // the window's first paint on, once it is built.
    StallMeter meter;
    struct FirstPaint : QObject {
        explicit FirstPaint(StallMeter& meter)
            : meter(meter) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                beforePaint = meter.longest();
                meter.restart();
                qApp->removeEventFilter(this);
            }
            return false;
        }
        StallMeter& meter;
        double beforePaint = -1;
    } painted(meter);
    app.installEventFilter(&painted);
    const double loopStarted = now();
    QTimer::singleShot(0, &app, [&] {
        ActionsRun run(delegate.window(), meter);
        const double shown = run.launchShown() - loopStarted;
        std::printf("  launch: passwords on screen %.1f ms after the event loop started; longest "
                    "stall %.1f ms (after the first paint %.1f)\n",
                    shown, std::max(painted.beforePaint, meter.longest()), meter.longest());
        // Past the window's own deferred save of its frame.
        idle(700);
        for (int round = 0; round < rounds; ++round) {
            run.add(round);
            run.edit(round);
            run.remove(round);
            run.move();
        }
        run.print();
        QCoreApplication::quit();
    });
    return app.exec();
}

// Child: a bare window of the application's size and title, or the application; each reports its
// first paint, and the application then its passwords on screen and the launch's longest stall
// (unless mapwait has ended it by then).
int runLaunch(int argc, char** argv, const QString& label) {
    QApplication app(argc, argv);
    const bool bare = label.isEmpty();
    StallMeter meter;
    struct FirstPaint : QObject {
        // The bare window reports its longest stall a moment after its first paint, and quits;
        // the application's stalls after it are counted apart: they are the passwords' arrival.
        StallMeter* bare = nullptr;
        StallMeter* application = nullptr;
        double beforePaint = -1;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                std::printf("painted\n");
                std::fflush(stdout);
                if (application) {
                    beforePaint = application->longest();
                    application->restart();
                }
                if (StallMeter* meter = bare)
                    QTimer::singleShot(30, qApp, [meter] {
                        std::printf("stall %.1f\n", meter->longest());
                        std::fflush(stdout);
                        QCoreApplication::quit();
                    });
                qApp->removeEventFilter(this);
            }
            return false;
        }
    } painted;
    painted.bare = bare ? &meter : nullptr;
    painted.application = bare ? nullptr : &meter;
    app.installEventFilter(&painted);
    std::unique_ptr<QWidget> window;
    SecretClipboard clipboard;
    std::unique_ptr<AppDelegate> delegate;
    // Both built once the event loop runs, so that the stall meter sees the building.
    if (bare) {
        QTimer::singleShot(0, &app, [&window] {
            window = std::make_unique<QWidget>();
            window->resize(480, 300);
            window->setWindowTitle(QStringLiteral("Vessoran"));
            window->show();
        });
    } else {
        ApplicationIdentity::apply();
        delegate =
            std::make_unique<AppDelegate>(CredentialStore::createForPlatform(label), clipboard);
        QMetaObject::invokeMethod(delegate.get(), &AppDelegate::applicationDidFinishLaunching,
                                  Qt::QueuedConnection);
    }
    const double loopStarted = now();
    if (!bare) {
        QTimer::singleShot(0, &app, [&] {
            PaintWatch paints(delegate->window());
            const double shown = passwordsOnScreen(delegate->window(), paints) - loopStarted;
            std::printf("passwords %.1f %.1f %.1f\n", shown,
                        std::max(painted.beforePaint, meter.longest()), meter.longest());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}

struct Case {
    int count;
    QString label;
    QTemporaryDir config;
};

class Parent {
public:
    explicit Parent(const QStringList& arguments)
        : labelPrefix_(QStringLiteral("VessoranBenchmark-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        if (const qsizetype at = arguments.indexOf(QLatin1String("--runs")); at > 0)
            runs_ = std::max(1, arguments.value(at + 1).toInt());
        if (const qsizetype at = arguments.indexOf(QLatin1String("--mapwait")); at > 0)
            mapWait_ = arguments.value(at + 1);
        environment_ = QProcessEnvironment::systemEnvironment();
        if (!environment_.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    ~Parent() {
        QElapsedTimer timer;
        timer.start();
        for (const auto& item : cases_) {
            if (const QString error = KeyringItems::clear(item->label); !error.isEmpty())
                std::printf("The keyring items of %s could not be removed: %s\n",
                            qPrintable(item->label), qPrintable(error));
        }
        std::printf("Keyring items removed in %.1f s\n", timer.elapsed() / 1e3);
    }

    int run() {
        std::printf("platform %s, %d runs; launch timed to the %s\n",
                    qPrintable(environment_.value(QStringLiteral("QT_QPA_PLATFORM"))), runs_,
                    mapWait_.isEmpty() ? "first paint" : "mapped window (mapwait)");
        // The add with few accounts, while the keyring holds few items: each write rewrites
        // the keyring's whole file.
        Case& ten = seed(10);
        Case& thirty = seed(30);
        actions(ten);
        Case& thousand = seed(1000);
        launches({&thirty, &thousand});
        actions(thousand);
        return 0;
    }

private:
    // The accounts in the preferences of a folder of their own, their passwords in the keyring.
    Case& seed(int count) {
        auto& item = *cases_.emplace_back(std::make_unique<Case>(
            Case{count, labelPrefix_ + QStringLiteral("-%1").arg(count), {}}));
        QJsonArray accounts;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            accounts.append(
                QJsonObject{{QStringLiteral("customName"), QStringLiteral("Account %1").arg(i)},
                            {QStringLiteral("account"), accountId(i)}});
            if (const QString error =
                    KeyringItems::store(item.label, accountId(i), QStringLiteral("pw-%1-x").arg(i));
                !error.isEmpty())
                qFatal("The keyring refused an item: %s", qPrintable(error));
        }
        QSettings settings(item.config.filePath(QStringLiteral("Dorvath/Vessoran.conf")),
                           QSettings::IniFormat);
        settings.setValue(
            QStringLiteral("accounts"),
            QString::fromUtf8(QJsonDocument(accounts).toJson(QJsonDocument::Compact)));
        settings.sync();
        std::printf("%d accounts stored (keyring items written in %.1f s)\n", count,
                    timer.elapsed() / 1e3);
        std::fflush(stdout);
        return item;
    }

    QProcessEnvironment environmentFor(const Case& item) const {
        QProcessEnvironment environment = environment_;
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), item.config.path());
        return environment;
    }

    struct Launch {
        // From the start to the first paint, or to the mapped window.
        double shown = -1;
        // From the event loop's start: the passwords on screen, the longest stall until then.
        double passwords = -1;
        double stall = -1;
        // The longest stall between the first paint and the passwords on screen.
        double stallAfterPaint = -1;
    };

    Launch launch(const QStringList& arguments, const QProcessEnvironment& environment) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        if (mapWait_.isEmpty())
            child.start(QCoreApplication::applicationFilePath(), arguments);
        else
            child.start(mapWait_, QStringList{QStringLiteral("Vessoran"),
                                              QCoreApplication::applicationFilePath()} +
                                      arguments);
        Launch launch;
        while (child.waitForReadyRead(60000) || child.canReadLine()) {
            while (child.canReadLine()) {
                const QString line = QString::fromUtf8(child.readLine()).trimmed();
                if (line == QLatin1String("painted") && mapWait_.isEmpty()) {
                    launch.shown = timer.nsecsElapsed() / 1e6;
                } else if (line.startsWith(QLatin1String("stall "))) {
                    launch.stall = line.section(QLatin1Char(' '), 1, 1).toDouble();
                } else if (line.startsWith(QLatin1String("passwords "))) {
                    launch.passwords = line.section(QLatin1Char(' '), 1, 1).toDouble();
                    launch.stall = line.section(QLatin1Char(' '), 2, 2).toDouble();
                    launch.stallAfterPaint = line.section(QLatin1Char(' '), 3, 3).toDouble();
                } else if (!mapWait_.isEmpty() && !line.isEmpty() && line[0].isDigit()) {
                    launch.shown = line.toDouble();
                }
            }
        }
        child.waitForFinished(60000);
        return launch;
    }

    void launches(const QList<Case*>& cases) {
        QList<double> bare;
        QList<double> bareStalls;
        QList<QList<double>> times(cases.size()), passwords(cases.size()), stalls(cases.size()),
            stallsAfterPaint(cases.size());
        // Interleaved, so that the machine's ups and downs fall on all alike.
        for (int run = 0; run < runs_; ++run) {
            const Launch bareLaunch = launch({QStringLiteral("launch")}, environment_);
            bare.append(bareLaunch.shown);
            if (bareLaunch.stall >= 0)
                bareStalls.append(bareLaunch.stall);
            for (qsizetype i = 0; i < cases.size(); ++i) {
                const Launch launched =
                    launch({QStringLiteral("launch"), cases[i]->label}, environmentFor(*cases[i]));
                times[i].append(launched.shown);
                if (launched.passwords >= 0) {
                    passwords[i].append(launched.passwords);
                    stalls[i].append(launched.stall);
                    stallsAfterPaint[i].append(launched.stallAfterPaint);
                }
            }
        }
        // A launch that was not timed (mapwait found no display or no window) shows as "-" and
        // counts in no median.
        const auto runsText = [](const QList<double>& values) {
            QStringList texts;
            for (double value : values)
                texts.append(value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 1));
            return texts.join(QLatin1Char(' '));
        };
        const auto timed = [](QList<double> values) {
            values.removeIf([](double value) { return value < 0; });
            return median(values);
        };
        std::printf("\nLaunch: median ms, x bare window (each run); passwords on screen, median ms "
                    "after the event loop started; longest stall until then, max of the runs\n");
        std::printf("  %-14s %8.1f %6.2f  (%s)", "bare window", timed(bare), 1.0,
                    qPrintable(runsText(bare)));
        if (!bareStalls.isEmpty())
            std::printf("; stall %.1f", maximum(bareStalls));
        std::printf("\n");
        for (qsizetype i = 0; i < cases.size(); ++i) {
            std::printf("  %-14s %8.1f %6.2f  (%s)",
                        qPrintable(QStringLiteral("%1 accounts").arg(cases[i]->count)),
                        timed(times[i]), timed(times[i]) / timed(bare),
                        qPrintable(runsText(times[i])));
            if (!passwords[i].isEmpty())
                std::printf("; passwords %.1f, stall %.1f (after the first paint %.1f)",
                            median(passwords[i]), maximum(stalls[i]), maximum(stallsAfterPaint[i]));
            std::printf("\n");
        }
        std::fflush(stdout);
    }

    void actions(const Case& item) {
        std::printf("\n%d accounts: launch, then %d rounds of add, edit, delete and move\n",
                    item.count, runs_);
        std::fflush(stdout);
        QProcess child;
        child.setProcessEnvironment(environmentFor(item));
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("actions"), item.label, QString::number(runs_)});
        child.waitForFinished(-1);
    }

    int runs_ = 7;
    QString mapWait_;
    const QString labelPrefix_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<Case>> cases_;
};

} // namespace

int main(int argc, char** argv) {
    TestCredentials::requireTestKeyring();
    sinceStart.start();
    if (argc > 1 && qstrcmp(argv[1], "launch") == 0)
        return runLaunch(argc, argv, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    if (argc > 3 && qstrcmp(argv[1], "actions") == 0)
        return runActions(argc, argv, QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    QCoreApplication app(argc, argv);
    return Parent(app.arguments()).run();
}
