#include "Account.h"
#include "FakeOsascript.h"
#include "FileVersion.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"
#include "SignInScript.h"
#include "StoredList.h"
#include "TestCredentials.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <utility>

namespace {

// The program's own, in the test keyring.
const QString serviceLabel = QStringLiteral("Vessoran");
// The name the running application owns on the session bus; its owner's process ID tells whether a
// command line disturbed it.
const QString applicationId = QStringLiteral("dev.dorvath.Vessoran");

// This and the next three texts are compared with the whole of standard error, so wording, line
// breaks and the final newline must match the program's exactly.
const QString failureText = QStringLiteral("Sorry, some errors occured. :(\nPlease try again.\n");
const QString accessibilityText = QStringLiteral(
    "Vessoran may not control this computer yet.\nTo type the account ID and password into the "
    "App Store, Vessoran needs the Accessibility permission. Turn on Vessoran in System Settings "
    "› Privacy & Security › Accessibility, then press Login again.\n");
const QString automationText = QStringLiteral(
    "Vessoran may not control “System Events” yet.\nTo open the App Store's sign-in sheet, "
    "Vessoran needs to control “System Events” and “App Store”. Turn both on under Vessoran in "
    "System Settings › Privacy & Security › Automation, then press Login again.\n");
const QString unavailableText = QStringLiteral(
    "Signing in needs the App Store of macOS.\nThis computer has no App Store to sign in to. To "
    "use an account's password elsewhere, choose “Copy Password” from the account's context menu "
    "in the list.\n");

// A status of -1 stands for a process that crashed or was killed. No test expects it, so a crash
// can't pass for an ordinary failure.
struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A user's preferences folder, $XDG_CONFIG_HOME, with the application's file in it.
class Preferences {
public:
    QString folder() const { return home_.path(); }
    QString file() const { return home_.filePath(QStringLiteral("Dorvath/Vessoran.conf")); }
    // An empty name gives the folder itself, with a slash at the end.
    QString besideFile(const QString& name) const {
        return home_.filePath(QStringLiteral("Dorvath/") + name);
    }

    // Every file and folder in it, with its bytes and its version: what another process changed.
    using Snapshot = std::map<QString, std::pair<QByteArray, std::optional<FileVersion>>>;
    // Comparing versions as well as bytes is meant to show a file that was rewritten with the same
    // content, which the bytes alone would hide. Hidden entries are included, so a leftover dot
    // file shows too.
    Snapshot snapshot() const {
        Snapshot files;
        QDirIterator entries(folder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        // The iterator yields what is inside the folder but not the folder itself, so it is added
        // by hand.
        files[folder()] = {{}, FileVersion::at(folder())};
        while (entries.hasNext()) {
            const QString path = entries.next();
            QFile file(path);
            // A folder can't be opened for reading, so it gets empty bytes and is told apart by
            // its path and version.
            files[path] = {file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                           FileVersion::at(path)};
        }
        return files;
    }

private:
    // Deletes the folder when the object goes, so a Preferences must outlive the processes that
    // use it.
    QTemporaryDir home_;
};

// The environment of a script run on a machine without a display: a program that made a
// QGuiApplication would fail to start, for want of the display its platform needs.
QProcessEnvironment scriptEnvironment(const Preferences& preferences) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the display variables there is no screen to connect to. LANGUAGE, LC_ALL and
    // LC_MESSAGES would override LANG and could turn the expected English texts into the tester's
    // language.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Points the program at the temporary folder, so it neither reads nor changes the tester's own
    // preferences.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), preferences.folder());
    return environment;
}

Outcome run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // After 30 seconds the process is killed and waited for, so a program that hangs, for instance
    // by opening a window, ends as status -1 and doesn't block the tests.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    // The exit code means something only after a normal exit; after a crash it is replaced by -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

Outcome vessoran(const QStringList& arguments, const Preferences& preferences) {
    return run(QStringLiteral(VESSORAN), arguments, scriptEnvironment(preferences));
}

// The same command line, on the stand-in osascript.
Outcome probe(const QStringList& arguments, const Preferences& preferences,
              const QString& osascript, bool accessibility = true) {
    QProcessEnvironment environment = scriptEnvironment(preferences);
    environment.insert(QStringLiteral("VESSORAN_PROBE_OSASCRIPT"), osascript);
    // The probe refuses the permission only when this variable is "refused", so leaving it out
    // grants it.
    if (!accessibility)
        environment.insert(QStringLiteral("VESSORAN_PROBE_ACCESSIBILITY"),
                           QStringLiteral("refused"));
    return run(QStringLiteral(COMMAND_LINE_PROBE), arguments, environment);
}

// Neither output stream carries any of the passwords. Compared without QCOMPARE, whose message
// would print them.
bool showsNoPassword(const Outcome& outcome, const QStringList& passwords) {
    // The streams are bytes, so each password is looked for in its UTF-8 form. An empty password
    // would be found in any output, so the accounts passed here need real ones.
    return std::none_of(passwords.cbegin(), passwords.cend(), [&](const QString& password) {
        return outcome.out.contains(password.toUtf8()) || outcome.err.contains(password.toUtf8());
    });
}

QStringList passwordsOf(const QList<Account>& accounts) {
    QStringList passwords;
    for (const Account& account : accounts)
        passwords << account.password;
    return passwords;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test, and for each row of a table, also
    // when the test failed. Each row thus starts with no items under the service label.
    void init();
    void cleanup();
    void helpAndVersionAsQtGivesThem();
    void usageErrorsEndWith64_data();
    void usageErrorsEndWith64();
    void listsTheAccounts_data();
    void listsTheAccounts();
    void listsNothingBeforeAnythingIsStored();
    void readsWithoutWriting();
    void leavesAnUnreadableListAsItIs_data();
    void leavesAnUnreadableListAsItIs();
    void listsBesideTheRunningInstance();
    void signsIn_data();
    void signsIn();
    void signingInNeedsTheAppStoreOfMacOS();
    void listsWithoutAKeyring();

private:
    void store(const Preferences& preferences, const QList<Account>& accounts);

    // The tests' own way into the keyring, under the label the program uses, to prepare items and
    // to look at them afterwards.
    std::unique_ptr<CredentialStore> credentials_;
};

void CommandLineTest::init() {
    credentials_ = TestCredentials::open(serviceLabel);
    // Removes what a run that was broken off before its cleanup may have left.
    KeyringTestSupport::clearService(serviceLabel);
}

void CommandLineTest::cleanup() {
    KeyringTestSupport::clearService(serviceLabel);
    credentials_.reset();
}

// As the application stores them: the list in the preferences, the passwords in the keyring.
void CommandLineTest::store(const Preferences& preferences, const QList<Account>& accounts) {
    // Closed when this function returns, which writes out anything still pending, so the file is
    // complete before a test starts the program.
    QSettings settings(preferences.file(), QSettings::IniFormat);
    const QString error = StoredList::write(settings, *credentials_, accounts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void CommandLineTest::helpAndVersionAsQtGivesThem() {
    const Preferences preferences;
    const Outcome help = vessoran({QStringLiteral("--help")}, preferences);
    QCOMPARE(help.status, 0);
    const QString text = QString::fromUtf8(help.out);
    // The usage line repeats the path the program was started by, which is the value of VESSORAN.
    QVERIFY2(text.startsWith(QStringLiteral("Usage: %1 [options]\n").arg(VESSORAN)),
             help.out.constData());
    // The blank after "--list", "--json" and "<ACCOUNT>" ends the match there, so a longer option
    // such as "--listing" would not do.
    for (const char* option :
         {"-h, --help", "-v, --version", "--list ", "--json ", "--sign-in <ACCOUNT> "})
        QVERIFY2(text.contains(QLatin1String(option)), option);
    QVERIFY(help.err.isEmpty());

    const Outcome version = vessoran({QStringLiteral("--version")}, preferences);
    QCOMPARE(version.status, 0);
    // The whole output, so a new version number of the program has to be entered here as well.
    QCOMPARE(version.out, QByteArray("Vessoran 1.0\n"));
    QVERIFY(version.err.isEmpty());
}

// A few of the errors the parser can give, to see how the process reports them.
void CommandLineTest::usageErrorsEndWith64_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'.";
    QTest::newRow("--sign-in without ACCOUNT")
        << QStringList{"--sign-in"} << "Missing value after '--sign-in'.";
    QTest::newRow("--json alone") << QStringList{"--json"} << "--json goes with --list.";
    QTest::newRow("an argument of no option")
        << QStringList{"Work"} << "Unexpected argument “Work”.";
}

void CommandLineTest::usageErrorsEndWith64() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const Preferences preferences;
    const Outcome outcome = vessoran(arguments, preferences);
    // 64 is kept apart from the statuses 0 to 6 that these tests expect of a well-formed command
    // line, so a script can tell a mistyped call from a failed one.
    QCOMPARE(outcome.status, 64);
    // Errors go to standard error alone; a script that reads the list never takes one for an
    // account.
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(QString::fromUtf8(outcome.err),
             error + QStringLiteral("\n“vessoran --help” lists the options.\n"));
}

void CommandLineTest::listsTheAccounts_data() {
    QTest::addColumn<bool>("json");
    QTest::newRow("lines") << false;
    QTest::newRow("JSON") << true;
}

void CommandLineTest::listsTheAccounts() {
    QFETCH(bool, json);
    // Texts that a careless writer would break: a tab, quotes and an ampersand, letters beyond
    // Latin, an emoji, and backslashes that JSON must escape.
    const QList<Account> accounts{
        {QStringLiteral("Work\tMac"), QStringLiteral("work@example.com"), QStringLiteral("pw-1")},
        {QStringLiteral("\"Home\" & 'Café'"), QStringLiteral("home@example.com"),
         QStringLiteral("pw-2")},
        {QStringLiteral("Работа 仕事 🍎"), QStringLiteral("ü@пример.рф"), QStringLiteral("pw-3")},
        {QStringLiteral("C:\\Users\\me"), QStringLiteral("back\\slash@example.com"),
         QStringLiteral("pw-4")},
    };
    const Preferences preferences;
    store(preferences, accounts);

    QStringList arguments{QStringLiteral("--list")};
    if (json)
        arguments << QStringLiteral("--json");
    const Outcome outcome = vessoran(arguments, preferences);
    QCOMPARE(outcome.status, 0);
    QVERIFY(outcome.err.isEmpty());
    QVERIFY(showsNoPassword(outcome, passwordsOf(accounts)));
    if (!json) {
        QByteArray expected;
        for (const Account& account : accounts)
            expected += (account.customName + u'\t' + account.account + u'\n').toUtf8();
        QCOMPARE(outcome.out, expected);
        return;
    }
    // With false as the last argument, malformed text gives a discarded value and no exception,
    // and the next check fails on it. The ordered type keeps the members as written; the plain one
    // would sort "account" before "customName".
    const auto parsed = nlohmann::ordered_json::parse(outcome.out.toStdString(), nullptr, false);
    QVERIFY(parsed.is_array());
    QCOMPARE(parsed.size(), std::size_t(accounts.size()));
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const auto& object = parsed[std::size_t(i)];
        QVERIFY(object.is_object());
        // Exactly two members, so no third one can carry a password or anything else.
        QCOMPARE(object.size(), std::size_t(2));
        // In this order, as the stored form has them.
        QCOMPARE(object.begin().key(), std::string("customName"));
        QCOMPARE(QString::fromStdString(object["customName"].get<std::string>()),
                 accounts[i].customName);
        QCOMPARE(QString::fromStdString(object["account"].get<std::string>()), accounts[i].account);
    }
}

void CommandLineTest::listsNothingBeforeAnythingIsStored() {
    const Preferences preferences;
    const Preferences::Snapshot before = preferences.snapshot();
    for (const QStringList& arguments : {QStringList{"--list"}, QStringList{"--list", "--json"}}) {
        const Outcome outcome = vessoran(arguments, preferences);
        QCOMPARE(outcome.status, 0);
        // With no accounts the lines are simply absent, while JSON still prints an empty array, so
        // that a reader always gets a valid document.
        QCOMPARE(outcome.out, arguments.size() == 1 ? QByteArray() : QByteArray("[]\n"));
        QVERIFY(outcome.err.isEmpty());
    }
    // Looking for a list must not create the settings file or its folder.
    QVERIFY(preferences.snapshot() == before);
}

// What a start of the application would do to the stored list (take the passwords an older
// version kept in it into the keyring, remove the passwords of deleted accounts) is left to it.
void CommandLineTest::readsWithoutWriting() {
    const Preferences preferences;
    {
        // The block closes the settings before the snapshot and the first run, so the file is on
        // disk by then.
        QSettings settings(preferences.file(), QSettings::IniFormat);
        // "Inline" has its password in the text and none in the keyring; "Kept" is the other way
        // round, its password being stored below.
        settings.setValue(
            QStringLiteral("accounts"),
            QStringLiteral(R"([{"customName":"Inline","account":"inline@example.com",)"
                           R"("password":"inline-secret"},)"
                           R"({"customName":"Kept","account":"kept@example.com"}])"));
        // One removal waits here and a second in the file below, so both places are covered.
        settings.setValue(QStringLiteral("pendingRemovals"),
                          QStringList{QStringLiteral("gone@example.com")});
    }
    QFile removals(preferences.besideFile(QStringLiteral("Vessoran-pending-removals.json")));
    QVERIFY(removals.open(QIODevice::WriteOnly));
    removals.write(R"(["gone2@example.com"])");
    removals.close();
    // The two IDs awaiting removal get passwords too. If a command line carried out the removals,
    // their items would be gone at the end.
    for (const QString& id :
         {QStringLiteral("kept@example.com"), QStringLiteral("gone@example.com"),
          QStringLiteral("gone2@example.com")})
        QVERIFY(!credentials_
                     ->store(id, Secret::fromText(QStringLiteral("pw-") + id),
                             CredentialStore::Interaction::Allowed)
                     .failed());
    // Taken after the preparation and before the first run, so any difference comes from the
    // command lines.
    const Preferences::Snapshot before = preferences.snapshot();
    FakeOsascript fake(QStringLiteral("exit 0"));

    // The runs share one folder and one keyring, and the checks after the loop cover what all of
    // them did together.
    const QList<std::pair<QStringList, int>> runs{
        {{"--list"}, 0},
        {{"--list", "--json"}, 0},
        {{"--sign-in", "Kept"}, 0},
        // The password in the text is not taken: it comes from the keyring alone.
        {{"--sign-in", "Inline"}, 4},
        {{"--sign-in", "nobody"}, 2},
    };
    for (const auto& [arguments, status] : runs) {
        const Outcome outcome = probe(arguments, preferences, fake.program());
        QCOMPARE(outcome.status, status);
        QVERIFY(showsNoPassword(
            outcome, {QStringLiteral("inline-secret"), QStringLiteral("pw-kept@example.com")}));
    }
    QVERIFY(preferences.snapshot() == before);
    QStringList items = credentials_->readAll().secrets.keys();
    // Gives a fixed order to compare: "gone2@" comes before "gone@" because the digit 2 sorts
    // before the at sign.
    items.sort();
    // Still the three items put in above: "Inline" was not taken into the keyring and neither
    // removal was carried out.
    QCOMPARE(items, (QStringList{"gone2@example.com", "gone@example.com", "kept@example.com"}));
}

void CommandLineTest::leavesAnUnreadableListAsItIs_data() {
    QTest::addColumn<QByteArray>("file");
    // Each row is the whole settings file, written as raw bytes. This value is text, but not JSON.
    QTest::newRow("not JSON") << QByteArray("[General]\naccounts=not a list\n");
    // With the escapes undone the value is [{"customName":"A"}]: valid JSON whose account lacks
    // the required ID.
    QTest::newRow("an account without its ID")
        << QByteArray("[General]\naccounts=\"[{\\\"customName\\\":\\\"A\\\"}]\"\n");
    // The form an older version kept passwords in, with a fault after them: the sentence quotes
    // nothing of the text.
    QTest::newRow("an inline password, then a fault")
        << QByteArray("[General]\naccounts=\"[{\\\"customName\\\":\\\"A\\\",\\\"account\\\":"
                      "\\\"a\\\",\\\"password\\\":\\\"leaked-secret\\\"},5]\"\n");
    // An unquoted comma makes QSettings return a list of strings, "a" and "b", where one text is
    // expected.
    QTest::newRow("a list, not text") << QByteArray("[General]\naccounts=a, b\n");
    // QSettings reads this as bytes holding "[]". The same characters as text would be an empty
    // list, so it is the type that is refused.
    QTest::newRow("bytes, not text") << QByteArray("[General]\naccounts=@ByteArray([])\n");
}

void CommandLineTest::leavesAnUnreadableListAsItIs() {
    QFETCH(QByteArray, file);
    const Preferences preferences;
    // Opening a file for writing doesn't create its folder, so that is made first.
    QVERIFY(QDir().mkpath(preferences.besideFile({})));
    QFile stored(preferences.file());
    QVERIFY(stored.open(QIODevice::WriteOnly));
    stored.write(file);
    stored.close();
    const Preferences::Snapshot before = preferences.snapshot();
    FakeOsascript fake(QStringLiteral("exit 0"));

    // In the row with the inline password, "a" is the ID of the intact first account. The sign-in
    // is refused all the same: one bad entry makes the whole list unreadable.
    for (const QStringList& arguments :
         {QStringList{"--list"}, QStringList{"--list", "--json"}, QStringList{"--sign-in", "a"}}) {
        const Outcome outcome = probe(arguments, preferences, fake.program());
        QCOMPARE(outcome.status, 6);
        QVERIFY(outcome.out.isEmpty());
        // The whole text is compared, so nothing from the file, such as "leaked-secret", can slip
        // into it; only the path is named.
        QCOMPARE(QString::fromUtf8(outcome.err),
                 QStringLiteral("The saved account list in %1 could not be read, and is left as "
                                "it is.\n")
                     .arg(preferences.file()));
    }
    // No copy of it kept aside, nothing written over it.
    QVERIFY(preferences.snapshot() == before);
    QVERIFY(fake.standardInput().isEmpty());
}

// The running instance keeps its name on the bus and its files as they are.
void CommandLineTest::listsBesideTheRunningInstance() {
    const Preferences preferences;
    const QList<Account> accounts{
        {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")},
        {QStringLiteral("Work"), QStringLiteral("work@example.com"), QStringLiteral("pw-work")}};
    store(preferences, accounts);

    QProcess instance;
    // Not the script environment: this process is the application with its window, which the
    // offscreen platform lets it open without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), preferences.folder());
    instance.setProcessEnvironment(environment);
    instance.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    instance.start(QStringLiteral(VESSORAN), QStringList());
    QVERIFY(instance.waitForStarted());
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const auto owner = [&] {
        // While nobody owns the name the reply is an error and its value 0, so the wait below goes
        // on until the new process has the name.
        return bus->servicePid(applicationId).value();
    };
    QTRY_COMPARE_WITH_TIMEOUT(owner(), uint(instance.processId()), 10000);
    // Once it has saved the window's frame, as every first start does, it writes nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(
        QSettings(preferences.file(), QSettings::IniFormat).contains(QStringLiteral("Main Window")),
        10000);
    // Leaves time for writes that still follow the saved frame. A snapshot taken too early would
    // blame the instance's own writes on the command lines.
    QTest::qWait(1000);
    const Preferences::Snapshot before = preferences.snapshot();

    const Outcome lines = vessoran({QStringLiteral("--list")}, preferences);
    const Outcome json =
        vessoran({QStringLiteral("--list"), QStringLiteral("--json")}, preferences);

    QCOMPARE(lines.status, 0);
    QCOMPARE(lines.out, QByteArray("Home\thome@example.com\nWork\twork@example.com\n"));
    QCOMPARE(json.status, 0);
    QVERIFY(showsNoPassword(lines, passwordsOf(accounts)));
    QVERIFY(showsNoPassword(json, passwordsOf(accounts)));
    QVERIFY(preferences.snapshot() == before);
    // The same process still owns the name, so the command lines neither took it over nor made the
    // instance quit.
    QCOMPARE(owner(), uint(instance.processId()));
    QCOMPARE(instance.state(), QProcess::Running);

    // The instance must have ended before the preferences folder is deleted on return.
    instance.terminate();
    QVERIFY(instance.waitForFinished(15000));
}

void CommandLineTest::signsIn_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<bool>("accessibility");
    // 0 when the script succeeded, 1 when it failed, 2 when no single account matches, 3 for a
    // permission not granted, 4 when the password can't be had, 5 without a scripting service.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // The account whose script ran, with its password; none when no script may run.
    QTest::addColumn<QString>("typedAccount");
    QTest::addColumn<QString>("typedPassword");

    const QString success = QStringLiteral("exit 0");
    QTest::newRow("by its ID") << "work2@example.com" << success << true << 0 << ""
                               << "work2@example.com"
                               << "pw-work-2";
    QTest::newRow("by the name one account carries") << "Home" << success << true << 0 << ""
                                                     << "home@example.com"
                                                     << "pw-home";
    // The first account has this ID and the fourth this name, so "pw-home" must be typed and not
    // "pw-other".
    QTest::newRow("an ID wins over a name") << "home@example.com" << success << true << 0 << ""
                                            << "home@example.com"
                                            << "pw-home";
    // The script gets the ID as the list spells it, with the single character é, not as it was
    // given.
    QTest::newRow("the ID in another spelling of its letters")
        << "cafe\u0301@example.com" << success << true << 0 << ""
        << "caf\u00e9@example.com"
        << "pw-café 🔑";
    QTest::newRow("a name several accounts carry")
        << "Work" << success << true << 2
        << "Several accounts are named “Work”: work1@example.com, work2@example.com. Give the "
           "account ID of the one to sign in to.\n"
        << ""
        << "";
    QTest::newRow("no such account")
        << "nobody@example.com" << success << true << 2
        << "No account in the list has the ID or the name “nobody@example.com”.\n"
        << ""
        << "";
    QTest::newRow("an ID whose letter case differs")
        << "HOME@example.com" << success << true << 2
        << "No account in the list has the ID or the name “HOME@example.com”.\n"
        << ""
        << "";
    QTest::newRow("the script failed") << "Home"
                                       << "exit 1" << true << 1 << failureText << "home@example.com"
                                       << "pw-home";
    // The shell ends itself by a signal, which is reported like a script that returned 1.
    QTest::newRow("the script crashed")
        << "Home"
        << "kill -SEGV $$" << true << 1 << failureText << "home@example.com"
        << "pw-home";
    // The exit code is 1 as for any failed script; the message on standard error is what turns the
    // status into 3.
    QTest::newRow("Automation not granted")
        << "Home"
        << "echo '-:0:52: execution error: Not authorized to send Apple events to System Events. "
           "(-1743)' >&2; exit 1"
        << true << 3 << automationText << "home@example.com"
        << "pw-home";
    // No account is expected to be typed: without the permission the script isn't started at all.
    QTest::newRow("Accessibility not granted")
        << "Home" << success << false << 3 << accessibilityText << ""
        << "";
    QTest::newRow("no password in the keyring")
        << "missing@example.com" << success << true << 4
        << "The system keyring holds no password for “missing@example.com”. Give the account its "
           "password in Vessoran's window, then try again.\n"
        << ""
        << "";
    // Also 4, but the text differs from the row above: a password that is kept back must not be
    // reported as absent.
    QTest::newRow("a password a locked keyring keeps back")
        << "Locked" << success << true << 4
        << "The password for “locked@example.com” could not be read: the system keyring kept it "
           "back, and may be locked. Unlock it, then try again.\n"
        << ""
        << "";
    QTest::newRow("no scripting service") << "Home"
                                          << "missing" << true << 5 << unavailableText << ""
                                          << "";
}

void CommandLineTest::signsIn() {
    QFETCH(QString, given);
    QFETCH(QString, behaviour);
    QFETCH(bool, accessibility);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QString, typedAccount);
    QFETCH(QString, typedPassword);

    const QList<Account> accounts{
        {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")},
        {QStringLiteral("Work"), QStringLiteral("work1@example.com"), QStringLiteral("pw-work-1")},
        {QStringLiteral("Work"), QStringLiteral("work2@example.com"), QStringLiteral("pw-work-2")},
        {QStringLiteral("home@example.com"), QStringLiteral("other@example.com"),
         QStringLiteral("pw-other")},
        {QStringLiteral("Café"), QStringLiteral("caf\u00e9@example.com"),
         QStringLiteral("pw-café 🔑")},
        {QStringLiteral("Missing"), QStringLiteral("missing@example.com"),
         QStringLiteral("pw-missing")},
        {QStringLiteral("Locked"), QStringLiteral("locked@example.com"),
         QStringLiteral("pw-locked")},
    };
    const Preferences preferences;
    store(preferences, accounts);
    // Storing gave these two accounts passwords as well. Taking them out again leaves both in the
    // list without one in the keyring.
    for (const QString& id :
         {QStringLiteral("missing@example.com"), QStringLiteral("locked@example.com")})
        QVERIFY(!credentials_->remove(id, CredentialStore::Interaction::Allowed).failed());
    // Puts the second password back, this time into a locked collection. The object has to live
    // until the program has run.
    const LockedCollection locked(serviceLabel, QStringLiteral("locked@example.com"),
                                  QStringLiteral("pw-locked"));
    // If the locked item could not be set up, the row must fail here and not later with a
    // misleading message.
    QVERIFY2(locked.error().isEmpty(), qPrintable(locked.error()));
    FakeOsascript fake(behaviour == QLatin1String("missing") ? QStringLiteral("exit 0")
                                                             : behaviour);
    const QString program = behaviour == QLatin1String("missing")
                                ? fake.filePath(QStringLiteral("missing"))
                                : fake.program();

    const Outcome outcome =
        probe({QStringLiteral("--sign-in"), given}, preferences, program, accessibility);

    QCOMPARE(outcome.status, status);
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(QString::fromUtf8(outcome.err), error);
    QVERIFY(showsNoPassword(outcome, passwordsOf(accounts)));
    if (typedAccount.isEmpty()) {
        QVERIFY(!QFile::exists(fake.filePath(QStringLiteral("arguments"))));
    } else {
        // The lone dash makes osascript read the script from standard input. The password thus
        // stays out of the arguments, which other processes can see. QVERIFY is used since
        // QCOMPARE would print both sides, password included, on a failure.
        QVERIFY(fake.arguments() == QStringList{QStringLiteral("-")});
        QVERIFY(fake.standardInput() == SignInScript::text(typedAccount, typedPassword).toUtf8());
    }
}

// On Linux there is no osascript: the program itself says what signing in needs.
void CommandLineTest::signingInNeedsTheAppStoreOfMacOS() {
    // With a real osascript the program would try an actual sign-in, so the test is left out
    // there.
    if (QFile::exists(QStringLiteral("/usr/bin/osascript")))
        QSKIP("This system has osascript.");
    const Preferences preferences;
    const QList<Account> accounts{
        {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")}};
    store(preferences, accounts);
    // The program itself, not the probe. The password is in the keyring, so the missing service is
    // what stops it.
    const Outcome outcome =
        vessoran({QStringLiteral("--sign-in"), QStringLiteral("Home")}, preferences);
    QCOMPARE(outcome.status, 5);
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(QString::fromUtf8(outcome.err), unavailableText);
    QVERIFY(showsNoPassword(outcome, passwordsOf(accounts)));
}

// The list needs no keyring; a sign-in says it can't reach one.
void CommandLineTest::listsWithoutAKeyring() {
    const Preferences preferences;
    const QList<Account> accounts{
        {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")}};
    store(preferences, accounts);
    QProcessEnvironment environment = scriptEnvironment(preferences);
    // Set for the child processes alone: store() has already used the working session bus, so the
    // password exists and merely can't be reached.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));

    const Outcome list = run(QStringLiteral(VESSORAN), {QStringLiteral("--list")}, environment);
    QCOMPARE(list.status, 0);
    QCOMPARE(list.out, QByteArray("Home\thome@example.com\n"));

    const Outcome signIn = run(QStringLiteral(VESSORAN),
                               {QStringLiteral("--sign-in"), QStringLiteral("Home")}, environment);
    // Without osascript on the system this also fixes the order: the password is read before the
    // script is tried, or the status would be 5.
    QCOMPARE(signIn.status, 4);
    QVERIFY(signIn.out.isEmpty());
    // Only the beginning is compared, as the rest is the keyring's own message and may differ
    // between systems.
    QVERIFY2(signIn.err.startsWith("The password for “home@example.com” could not be read: the "
                                   "system keyring cannot be reached.\nThe system keyring said: "),
             signIn.err.constData());
    QVERIFY(showsNoPassword(signIn, passwordsOf(accounts)));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
