/*
 * Checks the two steps that come before a command line does any work, calling the classes directly
 * and starting no process. CommandLineOptions first says whether the arguments ask for the command
 * line or the window, then turns them into a request: an action, the JSON flag, an account and an
 * error text. AccountChoice then matches the account text from such a request against a list of
 * accounts. The tests are tables: a function ending in _data fills the rows, and the function of
 * the same name without that ending runs once for each row.
 */
#include "CommandLineOptions.h"
#include "AccountChoice.h"

#include <QTest>

using Action = CommandLineRequest::Action;

namespace QTest {
// QCOMPARE calls this to name the two actions when they differ; without it the message could not
// show them by name. Qt Test frees the text with delete[], so it must come from qstrdup and not be
// a plain literal.
template <> char* toString(const Action& action) {
    switch (action) {
    case Action::List:
        return qstrdup("List");
    case Action::SignIn:
        return qstrdup("SignIn");
    case Action::Help:
        return qstrdup("Help");
    case Action::Version:
        return qstrdup("Version");
    case Action::Usage:
        return qstrdup("Usage");
    }
    // Reached only by a value that is none of the enumerators. With no default label above, a
    // compiler can warn when a new action has no case.
    return qstrdup("?");
}
} // namespace QTest

class CommandLineOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs these slots by name, so a test and its _data slot must be renamed together.
    void startsTheWindowWithoutArguments_data();
    void startsTheWindowWithoutArguments();
    void readsEachOption_data();
    void readsEachOption();
    void choosesTheAccount_data();
    void choosesTheAccount();
};

void CommandLineOptionsTest::startsTheWindowWithoutArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("none") << QStringList{} << false;
    // What macOS may add to a start from the Finder.
    QTest::newRow("a process serial number") << QStringList{"-psn_0_1234567"} << false;
    QTest::newRow("an option") << QStringList{"--list"} << true;
    // An empty string still counts as an argument: a list holding "" asks for the command line,
    // while a list holding nothing opens the window.
    QTest::newRow("an empty argument") << QStringList{""} << true;
    // The serial number is passed over and doesn't end the check, so the option after it still
    // counts.
    QTest::newRow("a process serial number and an option")
        << QStringList{"-psn_0_1234567", "--version"} << true;
}

void CommandLineOptionsTest::startsTheWindowWithoutArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, commandLine);
    // The program's name goes first, as in argv. The row "an option" therefore passes {"vessoran",
    // "--list"}, and "none" passes the name alone.
    QCOMPARE(CommandLineOptions::wanted(QStringList{"vessoran"} + arguments), commandLine);
}

// A row with the action Usage expects json false and an empty account even where the arguments
// gave them: a refused command line leaves nothing half read to act on. The other rows expect an
// empty error.
void CommandLineOptionsTest::readsEachOption_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("error");

    QTest::newRow("--list") << QStringList{"--list"} << Action::List << false << ""
                            << "";
    // This row and the next hold the same options in both orders and expect the same request.
    QTest::newRow("--list --json") << QStringList{"--list", "--json"} << Action::List << true << ""
                                   << "";
    QTest::newRow("--json --list") << QStringList{"--json", "--list"} << Action::List << true << ""
                                   << "";
    QTest::newRow("--sign-in ID") << QStringList{"--sign-in", "me@example.com"} << Action::SignIn
                                  << false << "me@example.com"
                                  << "";
    QTest::newRow("--sign-in=NAME")
        << QStringList{"--sign-in=Work Mac"} << Action::SignIn << false << "Work Mac"
        << "";
    // The account text arrives unchanged: quotes, tab and letters are neither trimmed nor escaped.
    QTest::newRow("--sign-in with quotes, a tab and non-Latin letters")
        << QStringList{"--sign-in", "\"Дом\"\t仕事"} << Action::SignIn << false << "\"Дом\"\t仕事"
        << "";
    // The value is the next argument, whatever it looks like.
    QTest::newRow("--sign-in --list")
        << QStringList{"--sign-in", "--list"} << Action::SignIn << false << "--list"
        << "";
    QTest::newRow("after a process serial number")
        << QStringList{"-psn_0_1234567", "--list"} << Action::List << false << ""
        << "";
    QTest::newRow("--help") << QStringList{"--help"} << Action::Help << false << ""
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << Action::Help << false << ""
                        << "";
    QTest::newRow("--version") << QStringList{"--version"} << Action::Version << false << ""
                               << "";
    QTest::newRow("-v") << QStringList{"-v"} << Action::Version << false << ""
                        << "";

    QTest::newRow("unknown option") << QStringList{"--lsit"} << Action::Usage << false << ""
                                    << "Unknown option 'lsit'.";
    QTest::newRow("unknown short option") << QStringList{"-l"} << Action::Usage << false << ""
                                          << "Unknown option 'l'.";
    // One unknown option refuses the whole line; the valid --list beside it is not carried out.
    QTest::newRow("unknown option beside a known one")
        << QStringList{"--list", "--all"} << Action::Usage << false << ""
        << "Unknown option 'all'.";
    // After a single dash each letter is read as a short option, so "-platform" becomes eight
    // unknown ones. The unknown options are reported ahead of the stray argument "offscreen",
    // which the error doesn't mention.
    QTest::newRow("a Qt option, which only a window takes")
        << QStringList{"-platform", "offscreen"} << Action::Usage << false << ""
        << "Unknown options: p, l, a, t, f, o, r, m.";
    QTest::newRow("--sign-in without ACCOUNT")
        << QStringList{"--sign-in"} << Action::Usage << false << ""
        << "Missing value after '--sign-in'.";
    QTest::newRow("--list with a value")
        << QStringList{"--list=all"} << Action::Usage << false << ""
        << "Unexpected value after '--list'.";
    QTest::newRow("--json alone") << QStringList{"--json"} << Action::Usage << false << ""
                                  << "--json goes with --list.";
    // The account "a" was given, yet the request comes back without it.
    QTest::newRow("--sign-in --json")
        << QStringList{"--sign-in", "a", "--json"} << Action::Usage << false << ""
        << "--json goes with --list.";
    QTest::newRow("--list and --sign-in")
        << QStringList{"--list", "--sign-in", "a"} << Action::Usage << false << ""
        << "--list and --sign-in can't be given together.";
    // A second account is refused; neither the first nor the last silently wins.
    QTest::newRow("--sign-in twice")
        << QStringList{"--sign-in", "a", "--sign-in", "b"} << Action::Usage << false << ""
        << "--sign-in takes one account.";
    QTest::newRow("an argument of no option")
        << QStringList{"me@example.com"} << Action::Usage << false << ""
        << "Unexpected argument “me@example.com”.";
    QTest::newRow("--list and an argument")
        << QStringList{"--list", "Work"} << Action::Usage << false << ""
        << "Unexpected argument “Work”.";
    // "--" only ends the options, so nothing is unknown or left over here, and the request still
    // needs an error of its own.
    QTest::newRow("nothing asked for") << QStringList{"--"} << Action::Usage << false << ""
                                       << "Nothing to do: give --list or --sign-in ACCOUNT.";
}

void CommandLineOptionsTest::readsEachOption() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(bool, json);
    QFETCH(QString, account);
    QFETCH(QString, error);

    // A new object for each row, so nothing parsed for one row can reach the next.
    CommandLineOptions options;
    const CommandLineRequest request = options.parse(QStringList{"vessoran"} + arguments);
    QCOMPARE(request.action, action);
    QCOMPARE(request.json, json);
    QCOMPARE(request.account, account);
    QCOMPARE(request.error, error);
}

// The position is an index into the accounts, or -1 when no single account was chosen. The IDs are
// filled in only for an ambiguous name, so that the user can be told what to pick from.
void CommandLineOptionsTest::choosesTheAccount_data() {
    QTest::addColumn<QList<Account>>("accounts");
    QTest::addColumn<QString>("given");
    QTest::addColumn<AccountChoice::Kind>("kind");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QStringList>("ids");
    using Kind = AccountChoice::Kind;
    // Positions 0 to 4 in the order written. The passwords stay empty, as choosing doesn't depend
    // on them.
    const QList<Account> accounts{
        {QStringLiteral("Home"), QStringLiteral("home@example.com"), {}},
        {QStringLiteral("Work"), QStringLiteral("work1@example.com"), {}},
        {QStringLiteral("Work"), QStringLiteral("work2@example.com"), {}},
        // Named after another account's ID.
        {QStringLiteral("home@example.com"), QStringLiteral("other@example.com"), {}},
        {QStringLiteral("Café"), QStringLiteral("caf\u00e9@example.com"), {}},
    };
    QTest::newRow("an ID") << accounts << "work2@example.com" << Kind::Found << qsizetype(2)
                           << QStringList();
    QTest::newRow("a name one account carries")
        << accounts << "Home" << Kind::Found << qsizetype(0) << QStringList();
    QTest::newRow("an ID wins over a name")
        << accounts << "home@example.com" << Kind::Found << qsizetype(0) << QStringList();
    // The list holds é as one character, U+00E9; the given text has e followed by the combining
    // accent U+0301. Both spell the same letter, so position 4 is found.
    QTest::newRow("the ID in another spelling of its letters")
        << accounts << "cafe\u0301@example.com" << Kind::Found << qsizetype(4) << QStringList();
    // The accounts at positions 1 and 2 share the name; their IDs come back in list order.
    QTest::newRow("a name several accounts carry")
        << accounts << "Work" << Kind::Ambiguous << qsizetype(-1)
        << QStringList{"work1@example.com", "work2@example.com"};
    // Letter case counts for IDs as for names, so a near match is not taken for the account.
    QTest::newRow("an ID whose letter case differs")
        << accounts << "HOME@example.com" << Kind::NotFound << qsizetype(-1) << QStringList();
    QTest::newRow("a name whose letter case differs")
        << accounts << "home" << Kind::NotFound << qsizetype(-1) << QStringList();
    QTest::newRow("a part of a name")
        << accounts << "Wor" << Kind::NotFound << qsizetype(-1) << QStringList();
    QTest::newRow("nothing") << accounts << "" << Kind::NotFound << qsizetype(-1) << QStringList();
    QTest::newRow("an empty list")
        << QList<Account>() << "Home" << Kind::NotFound << qsizetype(-1) << QStringList();
}

void CommandLineOptionsTest::choosesTheAccount() {
    QFETCH(QList<Account>, accounts);
    QFETCH(QString, given);
    QFETCH(AccountChoice::Kind, kind);
    QFETCH(qsizetype, position);
    QFETCH(QStringList, ids);

    const AccountChoice choice = AccountChoice::choose(accounts, given);
    QCOMPARE(choice.kind, kind);
    QCOMPARE(choice.position, position);
    QCOMPARE(choice.ids, ids);
}

// Creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(CommandLineOptionsTest)
#include "CommandLineOptionsTest.moc"
