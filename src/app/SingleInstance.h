#pragma once

#include <QObject>
#include <QString>

// Keeps one running instance per user. Two processes would each read, change and write the same
// stored list and lose each other's changes, so a second start asks the first to come forward.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SingleInstance)

public:
    enum class Claim {
        // This process is the instance, also when there is no one to ask: better a second
        // instance than none.
        Primary,
        // The running instance came forward: this process should quit.
        Secondary,
        // An instance is running but does not answer: this process should tell the user and
        // quit, not run beside it.
        NotResponding,
    };

    explicit SingleInstance(QObject* parent = nullptr);

    // applicationId: the reverse-DNS name the desktop knows the application by. Waits, when the
    // running instance is quitting, until it has ended.
    Claim claim(const QString& applicationId);
    // This instance is on its way out: a start from now on waits for it to end and becomes the
    // instance, instead of asking it to come forward.
    void stepDown();

signals:
    void activationRequested();

private:
    bool quitting_ = false;
};
