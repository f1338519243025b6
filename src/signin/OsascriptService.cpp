#include "OsascriptService.h"

#include <QEventLoop>
#include <QProcess>

namespace {

// osascript ends the message of a failed run with the error's number in parentheses, as in
// "execution error: Not authorized to send Apple events to System Events. (-1743)". Only that
// number is taken: the rest may quote the script, password included.
std::optional<int> errorNumber(const QByteArray& standardError) {
    const QByteArray message = standardError.trimmed();
    if (!message.endsWith(')'))
        return std::nullopt;
    const qsizetype open = message.lastIndexOf('(');
    if (open < 0)
        return std::nullopt;
    bool isNumber = false;
    const int number = message.mid(open + 1, message.size() - open - 2).toInt(&isNumber);
    return isNumber ? std::optional(number) : std::nullopt;
}

} // namespace

OsascriptService::OsascriptService(QString program)
    : program_(std::move(program)) {}

ScriptRun OsascriptService::run(const QString& script) {
    QProcess process;
    process.setProgram(program_);
    process.setArguments({QStringLiteral("-")});
    // What osascript prints on success may quote the script, password included: nobody reads
    // it. Its error message is read for the error's number alone, and is never shown or kept.
    process.setStandardOutputFile(QProcess::nullDevice());

    QEventLoop loop;
    bool ended = false;
    const auto end = [&] {
        ended = true;
        loop.quit();
    };
    QObject::connect(&process, &QProcess::finished, &loop, end);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end();
    });

    process.start();
    // A failure to start may be reported inside start(), before the loop could hear of it.
    if (!ended) {
        // The script is ASCII (SignInScript writes other characters by their code points), so
        // it reads the same whatever encoding osascript assumes for its standard input.
        process.write(script.toUtf8());
        process.closeWriteChannel();
        loop.exec();
    }

    if (process.error() == QProcess::FailedToStart)
        return {QStringLiteral("%1 could not be started.").arg(program_), std::nullopt, true};
    if (!ended)
        return {QStringLiteral("The run of %1 was cut short.").arg(program_), std::nullopt};
    if (process.exitStatus() == QProcess::CrashExit)
        return {QStringLiteral("%1 crashed.").arg(program_), std::nullopt};
    if (process.exitCode() != 0)
        return {QStringLiteral("%1 exited with status %2.").arg(program_).arg(process.exitCode()),
                errorNumber(process.readAllStandardError())};
    return {};
}
