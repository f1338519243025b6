/*
 * Asks the bus, through dbus-send, which process owns the Secret Service's name, then freezes that
 * process with SIGSTOP until resume() sends SIGCONT.
 */
#include "StoppedKeyring.h"

#include <QByteArray>
#include <QList>
#include <QProcess>

#include <csignal>

qint64 keyringDaemon() {
    QProcess query;
    query.start(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                 QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                 QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                 QStringLiteral("string:org.freedesktop.secrets")});
    query.waitForFinished(10000);
    const QList<QByteArray> words = query.readAllStandardOutput().simplified().split(' ');
    // A reply ends in, say, "uint32 1234", which gives 1234; anything else, such as no output at
    // all, gives 0.
    return words.size() >= 2 && words[words.size() - 2] == "uint32" ? words.last().toLongLong() : 0;
}

StoppedKeyring::StoppedKeyring()
    : daemon_(keyringDaemon()) {
    if (daemon_ > 0)
        ::kill(pid_t(daemon_), SIGSTOP);
}

void StoppedKeyring::resume() {
    if (daemon_ > 0)
        ::kill(pid_t(daemon_), SIGCONT);
    // With the ID cleared, the destructor sends no second signal after an explicit resume().
    daemon_ = 0;
}
