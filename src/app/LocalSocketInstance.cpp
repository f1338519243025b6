#include "LocalSocketInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cstdio>

namespace {

// As long as a start waits for the running instance over the session bus.
constexpr int answerLimit = 5000;
// Between attempts while the running instance starts up (it has the lock and is not yet
// listening) or quits.
constexpr int retryInterval = 100;

const QByteArray activate = QByteArrayLiteral("activate\n");
const QByteArray activated = QByteArrayLiteral("activated\n");
const QByteArray quitting = QByteArrayLiteral("quitting\n");

} // namespace

LocalSocketInstance::LocalSocketInstance() {
    retry_.setSingleShot(true);
    retry_.setInterval(retryInterval);
    connect(&retry_, &QTimer::timeout, this, &LocalSocketInstance::attempt);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* start = server_.nextPendingConnection())
            answerStart(start);
    });
}

void LocalSocketInstance::claim(const QString& applicationId) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        finish(Claim::Primary);
        return;
    }
    lock_ =
        std::make_unique<QLockFile>(QDir(folder).filePath(applicationId + QStringLiteral(".lock")));
    // Only a holder that is gone makes the lock stale, never its age: an instance runs for days.
    lock_->setStaleLockTime(0);
    socketPath_ = QDir(folder).filePath(applicationId + QStringLiteral(".socket"));
    attempt();
}

void LocalSocketInstance::attempt() {
    if (lock_->tryLock(0)) {
        listen();
        finish(Claim::Primary);
        return;
    }
    qint64 holder = 0;
    QString host;
    QString application;
    if (lock_->error() != QLockFile::LockFailedError ||
        !lock_->getLockInfo(&holder, &host, &application)) {
        // A lock file that names no holder was not written by an instance (a damaged file):
        // removed once. Whatever else stands in its place leaves no one to ask.
        if (lock_->error() == QLockFile::LockFailedError && !staleLockRemoved_) {
            staleLockRemoved_ = true;
            lock_->removeStaleLockFile();
            attempt();
            return;
        }
        finish(Claim::Primary);
        return;
    }
    if (holder == quittingHolder_) {
        retry_.start();
        return;
    }
    if (holder != asked_) {
        asked_ = holder;
        answerDue_.setRemainingTime(answerLimit);
    }
    if (answerDue_.hasExpired()) {
        finish(Claim::NotResponding);
        return;
    }
    ask(holder);
}

void LocalSocketInstance::ask(qint64 holder) {
    auto* socket = new QLocalSocket(this);
    const auto done = [socket] {
        socket->disconnect();
        socket->deleteLater();
    };
    auto* due = new QTimer(socket);
    due->setSingleShot(true);
    connect(due, &QTimer::timeout, socket, &QLocalSocket::abort);
    connect(socket, &QLocalSocket::connected, socket, [socket] { socket->write(activate); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, holder, done] {
        if (!socket->canReadLine())
            return;
        const QByteArray line = socket->readLine();
        done();
        answered(holder, line);
    });
    // Not listening yet, gone, or silent until the answer was due.
    const auto failed = [this, done] {
        done();
        retry_.start();
    };
    connect(socket, &QLocalSocket::disconnected, this, failed);
    connect(socket, &QLocalSocket::errorOccurred, this, failed);
    due->start(std::max<qint64>(answerDue_.remainingTime(), 0));
    socket->connectToServer(socketPath_);
}

void LocalSocketInstance::answered(qint64 holder, const QByteArray& answer) {
    if (answer == activated) {
        finish(Claim::Secondary);
        return;
    }
    if (answer == quitting)
        // It waits for its last change to be saved; the lock comes free once it has ended.
        quittingHolder_ = holder;
    retry_.start();
}

void LocalSocketInstance::listen() {
    // A socket file left by an instance that crashed: the lock says that none listens there.
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath_))
        std::fprintf(stderr, "Vessoran: later starts can't reach this one: %s\n",
                     qPrintable(server_.errorString()));
}

void LocalSocketInstance::answerStart(QLocalSocket* start) {
    connect(start, &QLocalSocket::disconnected, start, &QObject::deleteLater);
    connect(start, &QLocalSocket::readyRead, start, [this, start] {
        if (!start->canReadLine())
            return;
        if (start->readLine() == activate)
            start->write(comeForward() ? activated : quitting);
        start->disconnectFromServer();
    });
}

void LocalSocketInstance::finish(Claim claim) {
    retry_.stop();
    answer(claim);
}
