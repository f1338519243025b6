// Measures reading and writing the stored list against parsing and saving its text alone: the
// stored text read back, and one change written through the account list as the application
// makes it, on the in-memory credential store and on the real Secret Service. Run it inside a
// private keyring session:
//   dbus-run-session -- scripts/with-keyring build/bench/model/AccountListStoreBench
#include "AccountList.h"
#include "AccountListCodec.h"
#include "AccountListStore.h"
#include "Await.h"
#include "CredentialStore.h"
#include "MemoryCredentialStore.h"
#include "PendingRemovals.h"
#include "PreferencesSync.h"
#include "StoredList.h"
#include "TestCredentials.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace {

const QString settingsName = QStringLiteral("Vessoran.conf");

// Forwards to another credential store and counts the calls it passes on, from any thread.
class CountingCredentialStore : public CredentialStore {
public:
    explicit CountingCredentialStore(CredentialStore& inner)
        : inner_(inner) {}
    Error store(const QString& account, const Secret& secret, Interaction interaction) override {
        ++calls;
        return inner_.store(account, secret, interaction);
    }
    Item read(const QString& account) override {
        ++calls;
        return inner_.read(account);
    }
    Error remove(const QString& account, Interaction interaction) override {
        ++calls;
        return inner_.remove(account, interaction);
    }
    Items readAll() override {
        ++calls;
        return inner_.readAll();
    }
    std::atomic<int> calls = 0;

private:
    CredentialStore& inner_;
};

// Runs the event loop until the list answers, and not a moment longer: the tests' waiting polls
// in steps of 10 ms, too coarse for a timing.
template <typename Call> AccountList::Result answerOf(Call call) {
    QEventLoop loop;
    std::optional<AccountList::Result> answer;
    call(&loop, [&](const AccountList::Result& given) {
        answer = given;
        loop.quit();
    });
    if (!answer)
        loop.exec();
    return *answer;
}

void awaitPasswords(AccountList& list) {
    QEventLoop loop;
    QObject::connect(&list, &AccountList::passwordsArrived, &loop, &QEventLoop::quit);
    if (!list.passwordsRead())
        loop.exec();
}

// Until the work queued behind the last answer (the removal of items that left) is done too, so
// that its calls count.
void settle(AccountList& list) {
    if (!Await::settled(list))
        std::abort();
}

// The record at the position replaced by entered, as the edit form saves it.
void awaitSave(AccountList& list, qsizetype position, const Account& entered) {
    const AccountList::Result result = answerOf([&](QObject* receiver, auto reply) {
        (void)list.saveAccount(list.at(position).key, position, entered, receiver, reply);
    });
    if (result.status != AccountList::Result::Status::Done)
        std::abort();
}

void awaitMove(AccountList& list, qsizetype source, qsizetype destination) {
    const AccountList::Result result = answerOf([&](QObject* receiver, auto reply) {
        list.moveAccount(source, destination, receiver, reply);
    });
    if (result.status != AccountList::Result::Status::Done)
        std::abort();
}

void storeList(QSettings& settings, CredentialStore& credentials, const QList<Account>& accounts) {
    if (const QString error = StoredList::write(settings, credentials, accounts); !error.isEmpty())
        std::abort();
}

QList<Account> makeAccounts(int count) {
    QList<Account> accounts;
    for (int i = 0; i < count; ++i)
        accounts.append({QStringLiteral("Account number %1").arg(i),
                         QStringLiteral("user%1@example.com").arg(i),
                         QStringLiteral("password-%1").arg(i)});
    return accounts;
}

// Median milliseconds of the runs.
template <typename Work> double median(int runs, Work work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work(run);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void onTheMemoryDouble() {
    std::printf("In-memory credential store (median ms; ratio to the text alone)\n");
    std::printf("%8s %10s %10s %6s %12s %12s %6s %12s\n", "records", "read", "parse", "ratio",
                "write 1 chg", "save text", "ratio", "read/record");
    for (const int count : {10, 100, 1000}) {
        QTemporaryDir folder;
        QSettings settings(folder.filePath(settingsName), QSettings::IniFormat);
        MemoryCredentialStore keyring;
        const QList<Account> accounts = makeAccounts(count);
        storeList(settings, keyring, accounts);
        AccountListStore store(settings);
        AccountList list(store, keyring);
        settle(list);

        // The records alone: their passwords are the credential store's, which the list reads
        // once, at its start.
        const std::string text = AccountListCodec::encode(accounts).toStdString();
        const int readRuns = count >= 1000 ? 200 : 2000;
        const double parse = median(readRuns, [&](int) {
            const auto parsed = nlohmann::json::parse(text);
            if (parsed.size() != std::size_t(count))
                std::abort();
        });
        const double read = median(readRuns, [&](int) {
            if (store.read().accounts.size() != count)
                std::abort();
        });

        // One record changes its name and password at each write, as its edit form saves it;
        // the plain save writes the same texts with the same flush to disk.
        QList<Account> changed[2] = {accounts, accounts};
        changed[1][count / 2].customName += QStringLiteral(" (renamed)");
        changed[1][count / 2].password += QStringLiteral("-changed");
        const QString texts[2] = {QString::fromUtf8(AccountListCodec::encode(changed[0])),
                                  QString::fromUtf8(AccountListCodec::encode(changed[1]))};
        const double write = median(
            100, [&](int run) { awaitSave(list, count / 2, changed[(run + 1) % 2][count / 2]); });
        settle(list);
        QSettings plain(folder.filePath(QStringLiteral("Plain.conf")), QSettings::IniFormat);
        const double save = median(100, [&](int run) {
            plain.setValue(QStringLiteral("accounts"), texts[(run + 1) % 2]);
            if (PreferencesSync::save(plain) != PreferencesSync::Outcome::Saved)
                std::abort();
        });
        std::printf("%8d %10.3f %10.3f %6.2f %12.3f %12.3f %6.2f %12.5f\n", count, read, parse,
                    read / parse, write, save, write / save, read / count);
    }
}

// A long backlog of removals, as a start finds it left by an earlier process: the time the list
// takes to make on the thread that shows the window, and one change of the list saved, against
// the same without a backlog.
void withABacklog() {
    std::printf("\nA backlog of pending removals, 30 records (median ms)\n");
    std::printf("%8s %14s %12s\n", "pending", "make the list", "save 1 chg");
    for (const int pending : {0, 100000}) {
        QTemporaryDir folder;
        QSettings settings(folder.filePath(settingsName), QSettings::IniFormat);
        MemoryCredentialStore keyring;
        const QList<Account> accounts = makeAccounts(30);
        storeList(settings, keyring, accounts);
        AccountListStore store(settings);
        QSet<QString> backlog;
        for (int i = 0; i < pending; ++i)
            backlog.insert(QStringLiteral("gone-%1@example.com").arg(i));
        PendingRemovals removals(store.removalRecordPath());
        if (removals.open({}).failure || removals.add(backlog))
            std::abort();
        // Made and ended before its worker's first job may start.
        const double make = median(21, [&](int) { AccountList list(store, keyring); });
        QList<Account> changed[2] = {accounts, accounts};
        changed[1][15].customName += QStringLiteral(" (renamed)");
        const double save = median(21, [&](int run) {
            if (store.write(changed[(run + 1) % 2]))
                std::abort();
        });
        std::printf("%8d %14.3f %12.3f\n", pending, make, save);
    }
}

// One first read in a new process, as the application makes it at start-up: the list and its
// passwords.
int firstRead(const QString& settingsFile, const QString& label) {
    QSettings settings(settingsFile, QSettings::IniFormat);
    const auto keyring = CredentialStore::createForPlatform(label);
    CountingCredentialStore counting(*keyring);
    AccountListStore store(settings);
    QElapsedTimer timer;
    timer.start();
    AccountList list(store, counting);
    awaitPasswords(list);
    const double first = double(timer.nsecsElapsed()) / 1e6;
    bool complete = true;
    for (qsizetype row = 0; row < list.size(); ++row)
        complete = complete && list.at(row).password == AccountRow::Password::Known &&
                   !list.at(row).record.password.isEmpty();
    settle(list);
    std::printf("%.3f %d %d\n", first, int(counting.calls), complete ? 1 : 0);
    return 0;
}

// The items stay behind: clearing a thousand of them outlasts secret-tool's own time-out, and
// the keyring of the benchmark's session is thrown away with it.
void onTheSecretService(const QString& program) {
    std::printf("\nReal Secret Service (gnome-keyring; median ms of 5 new processes)\n");
    std::printf("%8s %12s %14s %6s %8s %12s %12s\n", "records", "first read", "secret-tool",
                "ratio", "calls", "reorder", "1 password");
    for (const int count : {10, 100, 1000}) {
        const QString label =
            QStringLiteral("VessoranBench-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QTemporaryDir folder;
        const QString settingsFile = folder.filePath(settingsName);
        QList<Account> accounts = makeAccounts(count);
        {
            QSettings settings(settingsFile, QSettings::IniFormat);
            const auto keyring = CredentialStore::createForPlatform(label);
            storeList(settings, *keyring, accounts);
        }

        // The child's own figure leaves out starting the process; the whole run is kept too.
        int calls = 0;
        bool complete = true;
        std::vector<double> own;
        const double whole = median(5, [&](int) {
            QProcess child;
            child.start(program, {QStringLiteral("--first-read"), settingsFile, label});
            child.waitForFinished(-1);
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
            own.push_back(fields.value(0).toDouble());
            calls = fields.value(1).toInt();
            complete = complete && fields.value(2) == "1";
        });
        std::sort(own.begin(), own.end());
        const double first = own[own.size() / 2];
        const double secretTool = median(5, [&](int) {
            QProcess tool;
            tool.setStandardOutputFile(QProcess::nullDevice());
            tool.start(QStringLiteral("secret-tool"),
                       {QStringLiteral("search"), QStringLiteral("--all"),
                        QStringLiteral("service"), label});
            tool.waitForFinished(-1);
        });

        QSettings settings(settingsFile, QSettings::IniFormat);
        const auto keyring = CredentialStore::createForPlatform(label);
        CountingCredentialStore counting(*keyring);
        AccountListStore store(settings);
        AccountList list(store, counting);
        settle(list);
        counting.calls = 0;
        // The first record to the end.
        awaitMove(list, 0, count);
        settle(list);
        const int reorderCalls = counting.calls;
        Account entered = list.at(count / 2).record;
        entered.password += QStringLiteral("-changed");
        QElapsedTimer timer;
        timer.start();
        awaitSave(list, count / 2, entered);
        const double changedOne = double(timer.nsecsElapsed()) / 1e6;
        settle(list);
        const int changeCalls = counting.calls - reorderCalls;

        std::printf("%8d %12.1f %14.1f %6.2f %8d %12d %8.1f (%d)\n", count, first, secretTool,
                    first / secretTool, calls, reorderCalls, changedOne, changeCalls);
        std::printf("%8s %12s (whole child process, start-up included: %.1f ms; all passwords "
                    "read: %s)\n",
                    "", "", whole, complete ? "yes" : "NO");
    }
    std::printf("\ncalls: keyring calls of the first read; reorder: calls of a write that moves "
                "a record;\n1 password: ms (calls) of a write that changes one password, from "
                "the request to the list's answer.\n");
}

} // namespace

int main(int argc, char* argv[]) {
    TestCredentials::requireTestKeyring();
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == QStringLiteral("--first-read"))
        return firstRead(arguments[2], arguments[3]);
    onTheMemoryDouble();
    withABacklog();
    std::fflush(stdout);
    onTheSecretService(application.applicationFilePath());
    return 0;
}
