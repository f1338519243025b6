/*
 * Runs the program without a window: the arguments become a request, the request a list or a
 * sign-in, and the outcome an exit status. Listing and signing in both begin with the stored
 * accounts and stop if these can't be read. A sign-in then picks the account, reads its password
 * from the keyring and hands both to the runner, whose alert ends the event loop with the status.
 * Account data goes to standard output, while errors and alerts go to standard error, so a script
 * can read the one without the other.
 */
#include "CommandLine.h"

#include "AccountChoice.h"
#include "ApplicationIdentity.h"
#include "CommandLineOptions.h"
#include "KeyringPassword.h"
#include "RowRefusal.h"
#include "StoredAccounts.h"
#include "Translation.h"
#include "Vessoran.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using ExitStatus = CommandLine::ExitStatus;

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// UTF-8, whatever the locale says: a name is printed as it is stored.
void print(std::FILE* stream, const QByteArray& text) {
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stream);
}

// What the window would say, on standard error: a sentence, or the lines of an alert.
void tell(const QString& text) {
    print(stderr, text.toUtf8() + '\n');
}

int exitWith(ExitStatus status) {
    return static_cast<int>(status);
}

// Unreadable text stays as it is: the running instance, or the next start, decides what to do.
bool readable(const StoredAccounts::Read& stored) {
    if (stored.unreadable)
        tell(Texts::tr("The saved account list in %1 could not be read, and is left as it is.")
                 .arg(QDir::toNativeSeparators(stored.fileName)));
    // True also when nothing was ever saved: the list is then empty, which is no error.
    return !stored.unreadable;
}

int list(bool json) {
    const StoredAccounts::Read stored = StoredAccounts::read();
    if (!readable(stored))
        return exitWith(ExitStatus::ListUnreadable);
    if (json) {
        // The ordered kind keeps customName ahead of account; plain json would sort the keys and
        // turn them round. An empty list prints as [].
        auto accounts = nlohmann::ordered_json::array();
        for (const Account& account : stored.accounts)
            accounts.push_back({{"customName", account.customName.toStdString()},
                                {"account", account.account.toStdString()}});
        print(stdout, QByteArray::fromStdString(accounts.dump(2)) + '\n');
    } else {
        for (const Account& account : stored.accounts)
            print(stdout, (account.customName + u'\t' + account.account + u'\n').toUtf8());
    }
    return exitWith(ExitStatus::Done);
}

QString passwordFailure(const QString& account, const KeyringPassword::Read& read) {
    switch (read.failure) {
    case KeyringPassword::Read::Failure::NoItem:
        return Texts::tr("The system keyring holds no password for “%1”. Give the account its "
                         "password in Vessoran's window, then try again.")
            .arg(account);
    case KeyringPassword::Read::Failure::Unreachable:
        return Texts::tr("The password for “%1” could not be read: the system keyring cannot be "
                         "reached.")
            .arg(account);
    case KeyringPassword::Read::Failure::NoAnswer:
        return Texts::tr("The password for “%1” could not be read: the system keyring did not "
                         "answer in time.")
            .arg(account);
    case KeyringPassword::Read::Failure::NotTypeable:
        return RowRefusal::reason(read.refusal);
    case KeyringPassword::Read::Failure::KeptBack:
    case KeyringPassword::Read::Failure::None:
        break;
    }
    return Texts::tr("The password for “%1” could not be read: the system keyring kept it back, "
                     "and may be locked. Unlock it, then try again.")
        .arg(account);
}

ExitStatus statusAfter(SignInAlert alert) {
    switch (alert) {
    case SignInAlert::None:
        break;
    case SignInAlert::Failure:
        return ExitStatus::ScriptFailed;
    // Two alerts share status 3: a caller learns from it that a permission is missing, not which.
    case SignInAlert::Accessibility:
    case SignInAlert::Automation:
        return ExitStatus::PermissionMissing;
    case SignInAlert::Unavailable:
        return ExitStatus::NeedsAppStore;
    }
    return ExitStatus::Done;
}

// Each step that fails returns before runner is called, so the sign-in runner isn't asked for
// until there is a password to give it.
int signIn(const QString& given, Vessoran& (*runner)()) {
    const StoredAccounts::Read stored = StoredAccounts::read();
    if (!readable(stored))
        return exitWith(ExitStatus::ListUnreadable);
    const AccountChoice choice = AccountChoice::choose(stored.accounts, given);
    switch (choice.kind) {
    case AccountChoice::Kind::Found:
        break;
    case AccountChoice::Kind::NotFound:
        tell(Texts::tr("No account in the list has the ID or the name “%1”.").arg(given));
        return exitWith(ExitStatus::NoSuchAccount);
    case AccountChoice::Kind::Ambiguous:
        tell(Texts::tr("Several accounts are named “%1”: %2. Give the account ID of the one to "
                       "sign in to.")
                 .arg(given, choice.ids.join(QLatin1String(", "))));
        return exitWith(ExitStatus::NoSuchAccount);
    }
    // Only Found carries a valid position; the other kinds leave it at -1 and have returned above.
    // From here on the stored ID counts, since the text given may have been a custom name.
    const QString account = stored.accounts[choice.position].account;
    const KeyringPassword::Read password = KeyringPassword::read(account);
    if (!password.password) {
        tell(passwordFailure(account, password));
        // Empty for a missing item or an untypeable password: then the sentence above stands
        // alone.
        if (!password.storeMessage.isEmpty())
            tell(Texts::tr("The system keyring said: %1").arg(password.storeMessage));
        return exitWith(ExitStatus::PasswordUnreadable);
    }
    // The application's own loop, which ends with the run: nothing waits inside another.
    runner().switchAccount(account, *password.password, QCoreApplication::instance(),
                           [](SignInAlert alert) {
                               if (alert != SignInAlert::None) {
                                   const Vessoran::Message message = Vessoran::message(alert);
                                   tell(message.text + u'\n' + message.informativeText);
                               }
                               // exit() acts only on a running loop, so this must come after
                               // exec() below has started; its status is what exec() returns.
                               QCoreApplication::exit(exitWith(statusAfter(alert)));
                           });
    return QCoreApplication::exec();
}

} // namespace

bool CommandLine::wanted(int argc, char* argv[]) {
    // Called before an application object exists, so the arguments are decoded from argv by hand.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return CommandLineOptions::wanted(arguments);
}

int CommandLine::main(int argc, char* argv[], Vessoran& (*runner)()) {
    // No QGuiApplication: neither a display nor a platform plugin is needed, and no window opens.
    QCoreApplication application(argc, argv);
    ApplicationIdentity::apply();
    // Made before the options, whose constructor already translates their descriptions, and kept
    // until the loop ends so that alerts can be translated too.
    const Translation translation(QLocale().uiLanguages());

    CommandLineOptions options;
    const CommandLineRequest request = options.parse(QCoreApplication::arguments());
    switch (request.action) {
    // showHelp() and showVersion() end the process, so neither case runs on into the next.
    case CommandLineRequest::Action::Help:
        options.showHelp();
    case CommandLineRequest::Action::Version:
        options.showVersion();
    case CommandLineRequest::Action::List:
        return list(request.json);
    case CommandLineRequest::Action::SignIn:
        return signIn(request.account, runner);
    case CommandLineRequest::Action::Usage:
        break;
    }
    // Only Usage gets here: --json alone, for one, prints its error, then the hint with the
    // executable's own name, and exits with 64.
    tell(request.error);
    tell(Texts::tr("“%1 --help” lists the options.")
             .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    return exitWith(ExitStatus::Usage);
}
