/*
 * Turns the arguments into one request or one usage error. Both the test for the command line and
 * the parsing first drop the Finder's argument, so they agree on what was given. Checks run in a
 * fixed order, and the first that applies decides.
 */
#include "CommandLineOptions.h"

namespace {

// macOS of old, and still for a first start after a download, gives an application opened from
// the Finder its process serial number as an argument: that start asks for the window.
QStringList withoutProcessSerialNumber(QStringList arguments) {
    arguments.removeIf(
        [](const QString& argument) { return argument.startsWith(QLatin1String("-psn_")); });
    return arguments;
}

CommandLineRequest usage(const QString& error) {
    return {CommandLineRequest::Action::Usage, false, {}, error};
}

} // namespace

// parser_ is declared first and so is built before help_ and version_, which it creates and
// registers itself; the other three are registered below.
CommandLineOptions::CommandLineOptions()
    : help_(parser_.addHelpOption())
    , version_(parser_.addVersionOption())
    , list_(QStringLiteral("list"),
            tr("Print the accounts in their order, one a line: the name, a tab, the account ID."))
    , json_(QStringLiteral("json"),
            tr("With --list, print them as a JSON array of objects with \"customName\" and "
               "\"account\"."))
    , signIn_(QStringLiteral("sign-in"),
              tr("Sign the App Store in to ACCOUNT, an account ID or the name of one account."),
              QStringLiteral("ACCOUNT")) {
    parser_.setApplicationDescription(
        tr("Keeps your App Store accounts and signs the App Store in to them. Started without "
           "options, it opens its window. No password is ever printed or taken from the command "
           "line: it comes from the system's credential store."));
    parser_.addOption(list_);
    parser_.addOption(json_);
    parser_.addOption(signIn_);
}

bool CommandLineOptions::wanted(const QStringList& arguments) {
    // The first entry is the program's name: vessoran -psn_0_1 leaves one entry and opens the
    // window, vessoran --list leaves two.
    return withoutProcessSerialNumber(arguments).size() > 1;
}

CommandLineRequest CommandLineOptions::parse(const QStringList& arguments) {
    // parse() hands errors back, where process() would print them and end the process.
    if (!parser_.parse(withoutProcessSerialNumber(arguments)))
        return usage(parser_.errorText());
    if (parser_.isSet(help_))
        return {CommandLineRequest::Action::Help, false, {}, {}};
    if (parser_.isSet(version_))
        return {CommandLineRequest::Action::Version, false, {}, {}};
    if (const QStringList extra = parser_.positionalArguments(); !extra.isEmpty())
        return usage(tr("Unexpected argument “%1”.").arg(extra.first()));
    const bool list = parser_.isSet(list_);
    // One value for each time --sign-in is given, so that a repeated option is noticed below
    // instead of the last one winning.
    const QStringList signIn = parser_.values(signIn_);
    if (list && !signIn.isEmpty())
        return usage(tr("--list and --sign-in can't be given together."));
    if (parser_.isSet(json_) && !list)
        return usage(tr("--json goes with --list."));
    if (list)
        return {CommandLineRequest::Action::List, parser_.isSet(json_), {}, {}};
    if (signIn.size() > 1)
        return usage(tr("--sign-in takes one account."));
    if (signIn.size() == 1)
        return {CommandLineRequest::Action::SignIn, false, signIn.first(), {}};
    // A lone -- gets here: it counts as an argument but sets no option and leaves no positional
    // one.
    return usage(tr("Nothing to do: give --list or --sign-in ACCOUNT."));
}
