#pragma once

#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <QTimer>

#include <memory>

class QLocalSocket;

// The instance holds a lock file in the user's runtime folder, which only the user can reach,
// and listens on a local socket beside it. A start that can't take the lock asks through the
// socket. The lock names its holder's process, so that a lock left by one that crashed is taken
// over.
class LocalSocketInstance : public SingleInstance {
    Q_OBJECT
    Q_DISABLE_COPY(LocalSocketInstance)

public:
    LocalSocketInstance();

    void claim(const QString& applicationId) override;

private:
    // Takes the lock, or asks its holder to come forward.
    void attempt();
    void ask(qint64 holder);
    void answered(qint64 holder, const QByteArray& answer);
    void listen();
    void answerStart(QLocalSocket* start);
    void finish(Claim claim);

    std::unique_ptr<QLockFile> lock_;
    QString socketPath_;
    QLocalServer server_;
    // The next attempt, while the holder starts up or quits.
    QTimer retry_;
    // The holder asked, and until when it may take to answer.
    qint64 asked_ = 0;
    QDeadlineTimer answerDue_;
    // The holder that said it is quitting: asked again only once the lock has changed hands.
    qint64 quittingHolder_ = 0;
    bool staleLockRemoved_ = false;
};
