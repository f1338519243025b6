#include "SingleInstance.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
    , socketPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + name) {
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::answerPendingRequests);
}

bool SingleInstance::listen() {
    // Two starts at once would each find nobody listening and both listen; take turns. A lock
    // left by a process that died is taken over, since its owner is gone. One that cannot be
    // taken (damaged, or a folder in its place) would block the start for ever: go on without.
    QLockFile startLock(socketPath + QStringLiteral(".lock"));
    (void)startLock.tryLock(3000);

    QLocalSocket other;
    other.connectToServer(socketPath);
    if (other.waitForConnected(1000)) {
        // The connection itself is the request; the other instance accepts it even while busy.
        other.disconnectFromServer();
        return false;
    }
    // Nobody answers, so a socket file left there belongs to an instance that crashed.
    QLocalServer::removeServer(socketPath);
    server.listen(socketPath);
    return true;
}

void SingleInstance::answerPendingRequests() {
    while (QLocalSocket* request = server.nextPendingConnection()) {
        request->deleteLater();
        emit activationRequested();
    }
}
