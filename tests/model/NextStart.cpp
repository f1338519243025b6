#include "NextStart.h"

#include <QProcess>

QString NextStart::reads(const QString& settingsFile, const QString& serviceLabel) {
    QProcess probe;
    probe.start(QStringLiteral(ACCOUNT_LIST_PROBE),
                {settingsFile, serviceLabel, QStringLiteral("read")});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return QStringLiteral("(the probe failed: %1)")
            .arg(QString::fromUtf8(probe.readAllStandardError()));
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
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
