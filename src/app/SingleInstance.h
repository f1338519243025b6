#pragma once

#include <QObject>
#include <QString>

#include <memory>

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
        // quit, not run beside it. It is no longer in line to become the instance.
        NotResponding,
    };

    // The platform's mechanism (SingleInstanceLinux.cpp, SingleInstanceMac.cpp).
    static std::unique_ptr<SingleInstance> forPlatform();

    // applicationId: the reverse-DNS name the desktop knows the application by. The answer comes
    // through claimed(), from the event loop; when the running instance is quitting, once it has
    // ended.
    virtual void claim(const QString& applicationId) = 0;
    // This instance is on its way out: a start from now on waits for it to end and becomes the
    // instance, instead of asking it to come forward.
    void stepDown();

signals:
    void claimed(SingleInstance::Claim claim);
    void activationRequested();

protected:
    SingleInstance() = default;

    // Answers claim(), once.
    void answer(Claim claim);
    // A later start asks this instance to come forward: false when it is on its way out.
    bool comeForward();

private:
    bool quitting_ = false;
};
