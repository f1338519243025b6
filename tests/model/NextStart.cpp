#include "NextStart.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

QString NextStart::reads(const QString& settingsFile, const QString& serviceLabel) {
    QProcess probe;
    probe.start(QStringLiteral(ACCOUNT_LIST_PROBE),
                {settingsFile, serviceLabel, QStringLiteral("read")});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return QStringLiteral("(the probe failed: %1)")
            .arg(QString::fromUtf8(probe.readAllStandardError()));
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

namespace {

// Runs the probe under the debugger with its standard output in a file; what it printed, none
// when the debugger failed.
std::optional<QByteArray> debugged(const QStringList& script, const QStringList& probeArguments) {
    const QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("printed"));
    // The run's arguments go through a shell, which also sends its output to the file.
    QString run = QStringLiteral("run");
    for (const QString& argument : probeArguments)
        run +=
            QStringLiteral(" '") + QString(argument).replace(u'\'', QLatin1String("'\\''")) + u'\'';
    run += QStringLiteral(" > ") + printed;
    QStringList arguments{QStringLiteral("-nx"), QStringLiteral("-batch"), QStringLiteral("-ex"),
                          QStringLiteral("set breakpoint pending on")};
    for (const QString& command : script)
        arguments << QStringLiteral("-ex") << (command == QLatin1String("run") ? run : command);
    arguments << QStringLiteral(ACCOUNT_LIST_PROBE);
    QProcess debugger;
    debugger.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    debugger.start(QStringLiteral("gdb"), arguments);
    if (!debugger.waitForFinished(60000) || debugger.exitCode() != 0)
        return std::nullopt;
    // The breakpoint was met: the debugger says so.
    if (!debugger.readAllStandardOutput().contains("Breakpoint 1,"))
        return std::nullopt;
    QFile file(printed);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool NextStart::killedAt(const QString& settingsFile, const QString& serviceLabel,
                         const QStringList& change, const QString& function, At at) {
    QStringList script{QStringLiteral("break ") + function, QStringLiteral("run")};
    if (at == At::Return)
        script << QStringLiteral("finish");
    script << QStringLiteral("kill");
    const std::optional<QByteArray> printed =
        debugged(script, QStringList{settingsFile, serviceLabel} + change);
    // Stopped there, before it could say that the change was done.
    return printed && printed->isEmpty();
}

QString NextStart::readsWithCommandAt(const QString& settingsFile, const QString& serviceLabel,
                                      const QString& function, const QString& fifthArgument,
                                      const QString& command) {
    // The fifth argument of a call, on x86-64, is in r8.
    const QStringList script{QStringLiteral("break %1 if $_streq((const char*)$r8, \"%2\")")
                                 .arg(function, fifthArgument),
                             QStringLiteral("run"), QStringLiteral("shell ") + command,
                             QStringLiteral("delete"), QStringLiteral("continue")};
    const std::optional<QByteArray> printed =
        debugged(script, {settingsFile, serviceLabel, QStringLiteral("read")});
    return printed ? QString::fromUtf8(*printed).trimmed() : QStringLiteral("(not stopped there)");
}

bool NextStart::killedAfterDeleting(const QString& settingsFile, const QString& serviceLabel,
                                    const QString& account) {
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(ACCOUNT_LIST_PROBE),
                {settingsFile, serviceLabel, QStringLiteral("delete"), account});
    while (!probe.canReadLine()) {
        if (!probe.waitForReadyRead(60000))
            return false;
    }
    const bool deleted = probe.readLine().trimmed() == "deleted";
    probe.kill();
    probe.waitForFinished();
    return deleted;
}
