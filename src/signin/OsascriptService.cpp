#include "OsascriptService.h"

#include <QEventLoop>
#include <QProcess>

OsascriptService::OsascriptService(QString program)
    : program_(std::move(program)) {}

QString OsascriptService::run(const QString& script) {
    QProcess process;
    process.setProgram(program_);
    process.setArguments({QStringLiteral("-")});
    // What osascript prints may quote the script, password included: nobody reads it.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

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
        process.write(script.toUtf8());
        process.closeWriteChannel();
        loop.exec();
    }

    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("%1 could not be started.").arg(program_);
    if (!ended)
        return QStringLiteral("The run of %1 was cut short.").arg(program_);
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("%1 crashed.").arg(program_);
    if (process.exitCode() != 0)
        return QStringLiteral("%1 exited with status %2.").arg(program_).arg(process.exitCode());
    return {};
}
