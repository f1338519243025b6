/*
 * Runs dbus-monitor as a child process and picks the unlock and prompt calls out of its output.
 * Both the constructor and seen() first go through caughtUp(), which sends a ping and waits for it
 * to show up in output_. That text is never cleared, so seen() reports everything since the start.
 */
#include "UnlockRequests.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

UnlockRequests::UnlockRequests() {
    monitor_.start(QStringLiteral("dbus-monitor"),
                   {QStringLiteral("--session"), QStringLiteral("--profile"),
                    QStringLiteral("type='method_call',interface='org.freedesktop.Secret.Service',"
                                   "member='Unlock'"),
                    QStringLiteral("type='method_call',interface='org.freedesktop.Secret.Prompt'"),
                    QStringLiteral("type='method_call',interface='org.freedesktop.DBus.Peer',"
                                   "member='Ping'")});
    watching_ = monitor_.waitForStarted() && caughtUp();
}

UnlockRequests::~UnlockRequests() {
    monitor_.kill();
    monitor_.waitForFinished();
}

QStringList UnlockRequests::seen() {
    if (!caughtUp())
        return {QStringLiteral("(the monitor fell behind)")};
    // --profile prints one line per message: type, time, serial, sender, destination, path,
    // interface, member.
    QStringList requests;
    for (const QByteArray& line : output_.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // "mc" marks a method call. Fields 6 and 7 are interface and member; the pings sent by
        // caughtUp() are left out.
        if (fields.size() >= 8 && fields.first() == "mc" && fields.at(7) != "Ping")
            requests.append(QString::fromUtf8(fields.at(6) + '.' + fields.at(7)));
    }
    return requests;
}

bool UnlockRequests::caughtUp() {
    // Until the monitor's own match rules are in place, a ping may pass unseen: ping again.
    const QDeadlineTimer deadline(10000);
    // Counts pings over the whole output: after 2 have been seen, a third must appear.
    const int expected = ++pings_;
    while (!deadline.hasExpired()) {
        QProcess::execute(QStringLiteral("dbus-send"),
                          {QStringLiteral("--session"), QStringLiteral("--type=method_call"),
                           QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                           QStringLiteral("org.freedesktop.DBus.Peer.Ping")});
        monitor_.waitForReadyRead(200);
        output_ += monitor_.readAllStandardOutput();
        if (output_.count("\tPing\n") >= expected) {
            // Repeated pings can arrive together. If 3 show up where 1 was expected, the next call
            // must wait for a fourth, or an old ping would satisfy it at once.
            pings_ = int(output_.count("\tPing\n"));
            return true;
        }
    }
    return false;
}
