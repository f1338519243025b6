// The launch of the real `vessoran` executable as a user starts it, from exec to its window
// mapped on the X server, beside two floors that are programs of their own and link Qt alone:
// a bare window of the application's size, and the same window with a label and a button (a
// window that shows text). With no accounts, 30 and 1,000, their passwords stored in the
// keyring, and 10,000 in the stored text alone; and the peak memory of each against the text
// window. Each program is a whole process, the three take turns in every round, and each ratio
// is the median of the rounds' own ratios, so that a machine busy with other work slows all
// three alike.
//
// The window is waited for as bench/tools/mapwait waits for it: the first MapNotify on
// the root window of a window with the title. A launch that ends without a window (the X server
// may drop a connection as it is made; Xvfb does now and then) is started again, and counted.
//
//   LaunchBenchmark [--rounds N]    N rounds per case, 15 unless given
//
// Run it on Xvfb inside a private keyring session (see README, Benchmarks): it stores 1,000
// items under the application's attributes and removes them at the end, and it refuses to run
// where the keyring already holds items of the application.

// gio, whose "signals" clashes with Qt's keyword, must come first.
#include <gio/gio.h>

#include "KeyringItems.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const title = "Vessoran";
const char* const service = "Vessoran";

double now() {
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> ratios(const std::vector<double>& above, const std::vector<double>& floor) {
    std::vector<double> result;
    for (std::size_t i = 0; i < above.size(); ++i)
        result.push_back(above[i] / floor[i]);
    return result;
}

// Processor time a process has used so far, in clock ticks, threads included.
long long processorTime(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's name, which may hold spaces, in parentheses.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// Peak resident memory of a running process, in MiB.
double peakMemory(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// Waits until none of the processes has used the processor for the given time, which is long
// against the 10 ms the kernel counts in: the keyring answering a read of a dead client, or the
// application taking in the passwords, is then over.
void waitUntilQuiet(const std::vector<pid_t>& processes, std::chrono::milliseconds quiet) {
    const auto total = [&] {
        long long sum = 0;
        for (const pid_t pid : processes)
            sum += processorTime(pid);
        return sum;
    };
    const double limit = now() + 120000;
    long long last = total();
    double since = now();
    while (now() - since < quiet.count() && now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (const long long used = total(); used != last) {
            last = used;
            since = now();
        }
    }
}

// Watches the X server for windows being mapped, as mapwait does.
class MapWatch {
public:
    MapWatch() {
        // Xvfb now and then drops a connection as it is made: try again.
        for (int attempt = 0; attempt < 20 && !connection_; ++attempt) {
            connection_ = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(connection_)) {
                xcb_disconnect(connection_);
                connection_ = nullptr;
            }
        }
        if (!connection_)
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                           connection_, root, XCB_CW_EVENT_MASK, &mask));
    }
    ~MapWatch() {
        if (connection_)
            xcb_disconnect(connection_);
    }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool connected() const { return connection_ != nullptr; }

    // Forgets the events of earlier launches.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // True once a window with the title is mapped; false when the process ended first or
    // nothing was mapped within 20 seconds.
    bool waitForWindow(pid_t pid) {
        const double limit = now() + 20000;
        while (now() < limit) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool mapped =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    titled(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
                std::free(event);
                if (mapped)
                    return true;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return false;
            pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&ready, 1, 10);
        }
        return false;
    }

private:
    bool titled(xcb_window_t window) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr);
        if (!reply)
            return false;
        const int length = xcb_get_property_value_length(reply);
        const bool same = length == int(std::strlen(title)) &&
                          std::memcmp(xcb_get_property_value(reply), title, length) == 0;
        std::free(reply);
        return same;
    }

    xcb_connection_t* connection_ = nullptr;
};

QString accountId(int index) {
    return QStringLiteral("user%1@example.com").arg(index);
}

bool storePasswords(int from, int to) {
    if (from == to)
        return true;
    std::printf("Storing %d passwords in the keyring…\n", to - from);
    std::fflush(stdout);
    for (int index = from; index < to; ++index) {
        const QString account = accountId(index);
        // Any text will do; it is never shown.
        const QString secret = QString::number(std::rand(), 16) + u'-' + account;
        if (const QString reason = KeyringItems::store(QString::fromUtf8(service), account, secret);
            !reason.isEmpty()) {
            std::fprintf(stderr, "A password could not be stored: %s\n", qPrintable(reason));
            return false;
        }
    }
    return true;
}

void clearPasswords() {
    if (const QString reason = KeyringItems::clear(QString::fromUtf8(service)); !reason.isEmpty())
        std::fprintf(stderr, "The benchmark's passwords could not be removed: %s\n",
                     qPrintable(reason));
}

bool fail(const char* what, GError* error) {
    std::fprintf(stderr, "%s: %s\n", what, error ? error->message : "unknown error");
    if (error)
        g_error_free(error);
    return false;
}

pid_t keyringDaemon() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus)
        return fail("No session bus", error), 0;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", "org.freedesktop.secrets"),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    g_object_unref(bus);
    if (!reply)
        return fail("No Secret Service on the session bus", error), 0;
    guint32 pid = 0;
    g_variant_get(reply, "(u)", &pid);
    g_variant_unref(reply);
    return pid_t(pid);
}

// The stored list as the application keeps it in its preferences, without passwords.
void writeList(const QString& configFolder, int count) {
    QJsonArray accounts;
    for (int index = 0; index < count; ++index)
        accounts.append(
            QJsonObject{{QStringLiteral("customName"), QStringLiteral("Account %1").arg(index)},
                        {QStringLiteral("account"), accountId(index)}});
    QSettings settings(configFolder + QStringLiteral("/Dorvath/Vessoran.conf"),
                       QSettings::IniFormat);
    settings.clear();
    if (count > 0)
        settings.setValue(
            QStringLiteral("accounts"),
            QString::fromUtf8(QJsonDocument(accounts).toJson(QJsonDocument::Compact)));
}

struct Program {
    const char* path;
    // Where the application reads its list: rewritten before each launch, so that every launch
    // starts as the first one after the list was written, with no window frame remembered.
    QString configFolder;
    int accounts = 0;
};

class Launcher {
public:
    explicit Launcher(pid_t keyring)
        : keyring_(keyring) {}

    bool ready() const { return watch_.connected(); }
    int restarts() const { return restarts_; }

    // Milliseconds from exec to the mapped window; with peak set, waits until the program has
    // finished what it does at start, and gives its peak memory. Answers nothing when it never
    // showed its window.
    std::optional<double> launch(const Program& program, double* peak = nullptr) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (attempt > 0)
                ++restarts_;
            if (!program.configFolder.isEmpty())
                writeList(program.configFolder, program.accounts);
            const std::vector<std::string> environment = environmentFor(program);
            std::vector<char*> variables;
            for (const std::string& variable : environment)
                variables.push_back(const_cast<char*>(variable.c_str()));
            variables.push_back(nullptr);

            watch_.drain();
            const double start = now();
            const pid_t pid = fork();
            if (pid == 0) {
                char* const arguments[] = {const_cast<char*>(program.path), nullptr};
                execve(program.path, arguments, variables.data());
                _exit(127);
            }
            const bool shown = watch_.waitForWindow(pid);
            const double elapsed = now() - start;
            if (shown && peak) {
                waitUntilQuiet({pid, keyring_}, std::chrono::milliseconds(1000));
                *peak = peakMemory(pid);
            }
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            // A client that is gone may have left the keyring at work, which would slow the next.
            waitUntilQuiet({keyring_}, std::chrono::milliseconds(200));
            if (shown)
                return elapsed;
        }
        return std::nullopt;
    }

private:
    static std::vector<std::string> environmentFor(const Program& program) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The accessibility bridge adds hundreds of milliseconds to every start.
        environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        if (!program.configFolder.isEmpty())
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), program.configFolder);
        std::vector<std::string> result;
        for (const QString& variable : environment.toStringList())
            result.push_back(variable.toStdString());
        return result;
    }

    MapWatch watch_;
    pid_t keyring_;
    int restarts_ = 0;
};

struct CaseResult {
    QString name;
    std::vector<double> bare, text, application;
    std::vector<double> textMemory, applicationMemory;
};

std::optional<CaseResult> runCase(Launcher& launcher, const Program& application, int rounds,
                                  const QString& name) {
    const Program bare{BARE_WINDOW, {}, 0};
    const Program text{TEXT_WINDOW, {}, 0};
    const Program* programs[] = {&bare, &text, &application};
    // Once each unmeasured, so that the files they read are in the page cache.
    for (const Program* program : programs) {
        if (!launcher.launch(*program))
            return std::nullopt;
    }
    CaseResult result{name, {}, {}, {}, {}, {}};
    std::vector<double>* times[] = {&result.bare, &result.text, &result.application};
    for (int round = 0; round < rounds; ++round) {
        // Each program goes first in turn.
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (round + turn) % 3;
            const std::optional<double> shown = launcher.launch(*programs[which]);
            if (!shown)
                return std::nullopt;
            times[which]->push_back(*shown);
        }
    }
    for (int round = 0; round < 5; ++round) {
        double textPeak = 0;
        double applicationPeak = 0;
        if (!launcher.launch(text, &textPeak) || !launcher.launch(application, &applicationPeak))
            return std::nullopt;
        result.textMemory.push_back(textPeak);
        result.applicationMemory.push_back(applicationPeak);
    }
    return result;
}

void report(const std::vector<CaseResult>& results, int rounds) {
    std::vector<double> bare, text;
    for (const CaseResult& result : results) {
        bare.insert(bare.end(), result.bare.begin(), result.bare.end());
        text.insert(text.end(), result.text.begin(), result.text.end());
    }
    std::printf("\nLaunch to the mapped window, %d rounds per case: median ms, and the median of "
                "each round's ratio to the bare and to the text window\n",
                rounds);
    std::printf("  %-40s %8s %8s %8s\n", "", "ms", "x bare", "x text");
    std::printf("  %-40s %8.1f %8.2f\n", "bare window 480x300", median(bare), 1.0);
    std::printf("  %-40s %8.1f %8.2f %8.2f\n", "text window (label, button)", median(text),
                median(ratios(text, bare)), 1.0);
    for (const CaseResult& result : results)
        std::printf("  %-40s %8.1f %8.2f %8.2f\n", qPrintable(result.name),
                    median(result.application), median(ratios(result.application, result.bare)),
                    median(ratios(result.application, result.text)));
    std::printf("\nPeak memory (VmHWM) once the start's work is done, median of %zu, MiB\n",
                results.front().textMemory.size());
    std::printf("  %-40s %8s %8s\n", "", "MiB", "x text");
    std::vector<double> textMemory;
    for (const CaseResult& result : results)
        textMemory.insert(textMemory.end(), result.textMemory.begin(), result.textMemory.end());
    std::printf("  %-40s %8.1f %8.2f\n", "text window (label, button)", median(textMemory), 1.0);
    for (const CaseResult& result : results)
        std::printf("  %-40s %8.1f %8.2f\n", qPrintable(result.name),
                    median(result.applicationMemory),
                    median(ratios(result.applicationMemory, result.textMemory)));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    int rounds = 15;
    const QStringList arguments = QCoreApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--rounds"));
        at > 0 && at + 1 < arguments.size())
        rounds = std::max(1, arguments.at(at + 1).toInt());

    const pid_t keyring = keyringDaemon();
    if (!keyring)
        return 1;
    QString reason;
    const bool holdsItems = KeyringItems::holdsAny(QString::fromUtf8(service), &reason);
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "The keyring could not be searched: %s\n", qPrintable(reason));
        return 1;
    }
    if (holdsItems) {
        std::fputs("The keyring holds items of Vessoran already: run the benchmark inside a "
                   "private keyring session (dbus-run-session -- scripts/with-keyring).\n",
                   stderr);
        return 1;
    }
    Launcher launcher(keyring);
    if (!launcher.ready()) {
        std::fputs("No X display: run the benchmark on Xvfb (see README, Benchmarks).\n", stderr);
        return 1;
    }
    const QTemporaryDir config;
    std::vector<CaseResult> results;
    bool done = true;
    int stored = 0;
    // The last case keeps its list in the stored text alone, with no password in the keyring.
    for (const int count : {0, 30, 1000, 10000}) {
        const bool textOnly = count > 1000;
        if (textOnly) {
            clearPasswords();
            stored = 0;
        } else if (!storePasswords(stored, count)) {
            done = false;
            break;
        } else {
            stored = count;
        }
        const QString name = count == 0
                                 ? QStringLiteral("Vessoran, no accounts")
                                 : QStringLiteral("Vessoran, %1 accounts%2")
                                       .arg(QLocale(QLocale::English).toString(count),
                                            textOnly ? QStringLiteral(", text only") : QString());
        std::printf("%s…\n", qPrintable(name));
        std::fflush(stdout);
        const std::optional<CaseResult> result =
            runCase(launcher, {APPLICATION, config.path(), count}, rounds, name);
        if (!result) {
            std::fprintf(stderr, "%s: a program did not show its window after 5 tries.\n",
                         qPrintable(name));
            done = false;
            break;
        }
        results.push_back(*result);
    }
    clearPasswords();
    if (!results.empty())
        report(results, rounds);
    std::printf("\nLaunches started again, having ended without a window: %d\n",
                launcher.restarts());
    return done ? 0 : 1;
}
