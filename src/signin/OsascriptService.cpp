#include "OsascriptService.h"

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

ScriptRun outcome(QProcess& process, const QString& program) {
    if (process.error() == QProcess::FailedToStart)
        return {QStringLiteral("%1 could not be started.").arg(program), std::nullopt, true};
    if (process.exitStatus() == QProcess::CrashExit)
        return {QStringLiteral("%1 crashed.").arg(program), std::nullopt};
    if (process.exitCode() != 0)
        return {QStringLiteral("%1 exited with status %2.").arg(program).arg(process.exitCode()),
                errorNumber(process.readAllStandardError())};
    return {};
}

} // namespace

OsascriptService::OsascriptService(QString program)
    : program_(std::move(program)) {}

void OsascriptService::run(const QString& script, Ended ended) {
    // It deletes itself once the run has ended, also when the service is gone by then: a script
    // cut off half-way would leave the App Store's sheet half filled in.
    auto* process = new QProcess;
    process->setProgram(program_);
    process->setArguments({QStringLiteral("-")});
    // What osascript prints on success may quote the script, password included: nobody reads
    // it. Its error message is read for the error's number alone, and is never shown or kept.
    process->setStandardOutputFile(QProcess::nullDevice());

    const auto end = [process, program = program_, ended = std::move(ended),
                      alive = std::weak_ptr<const bool>(alive_)] {
        // Once: a process that could not start reports no end of its own, one that ran no
        // failure to start.
        process->disconnect();
        process->deleteLater();
        if (!alive.expired())
            ended(outcome(*process, program));
    };
    QObject::connect(process, &QProcess::finished, process, end);
    // Queued: a failure to start may be reported within start(), and the caller hears of the
    // end only once run() has returned.
    QObject::connect(
        process, &QProcess::errorOccurred, process,
        [end](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                end();
        },
        Qt::QueuedConnection);

    process->start();
    if (process->state() == QProcess::NotRunning)
        return;
    // The script is ASCII (SignInScript writes other characters by their code points), so it
    // reads the same whatever encoding osascript assumes for its standard input.
    process->write(script.toUtf8());
    process->closeWriteChannel();
}
