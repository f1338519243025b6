#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

// What the program's arguments ask for.
struct CommandLineRequest {
    enum class Action { List, SignIn, Help, Version, Usage };

    Action action = Action::Usage;
    // List: as a JSON array.
    bool json = false;
    // SignIn: the account ID or custom name given.
    QString account;
    // Usage: what is wrong with the arguments.
    QString error;
};

// The options, through Qt's parser: --list [--json], --sign-in ACCOUNT, --help and --version.
class CommandLineOptions {
    Q_DECLARE_TR_FUNCTIONS(CommandLineOptions)
    Q_DISABLE_COPY_MOVE(CommandLineOptions)
public:
    CommandLineOptions();

    // Whether the arguments, the program's name first, ask for anything but the window.
    static bool wanted(const QStringList& arguments);
    // The arguments as wanted() sees them.
    CommandLineRequest parse(const QStringList& arguments);

    // As every Qt program gives them; they end the process.
    [[noreturn]] void showHelp() { parser_.showHelp(); }
    [[noreturn]] void showVersion() { parser_.showVersion(); }

private:
    QCommandLineParser parser_;
    const QCommandLineOption help_;
    const QCommandLineOption version_;
    const QCommandLineOption list_;
    const QCommandLineOption json_;
    const QCommandLineOption signIn_;
};
