#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// Keeps one running instance per user. Two processes would each read, change and write the same
// stored list and lose each other's changes, so a second start asks the first to come forward.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SingleInstance)

public:
    // The name is made a path in the user's runtime folder, which no other user can reach.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);

    // False when another instance answered and was asked to come forward: this process should
    // then quit. True otherwise, also when no socket can be made: better a second instance than
    // none.
    bool listen();

signals:
    void activationRequested();

private:
    void answerPendingRequests();

    QString socketPath;
    QLocalServer server;
};
