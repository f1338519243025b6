#pragma once

#include "SecretClipboard.h"
#include "SingleInstance.h"
#include "TerminationSignal.h"

#include <QObject>

#include <cstdlib>
#include <functional>
#include <memory>

class AppDelegate;
class CredentialStore;

// The application as a process, from its start to its end. A start beside a running instance
// hands over to it and ends, or says that it does not answer and ends; the instance builds its
// window and runs. However its event loop ends (the Quit key, the window closed, Qt's quit, the
// session's SIGTERM), the instance then waits for the change being saved, takes a copied password
// off the clipboard and ends.
class ApplicationLifecycle : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(ApplicationLifecycle)

public:
    using CredentialsFactory = std::function<std::unique_ptr<CredentialStore>()>;

    // makeCredentials: the credential store, made once this process is the instance.
    explicit ApplicationLifecycle(CredentialsFactory makeCredentials);
    ~ApplicationLifecycle() override;

    // Runs the application and answers the process's exit code. Ends the process itself, without
    // its destructors, when a change that could not finish or a keyring still at work would hold
    // it (and its single-instance claim) on the way out.
    int exec();

private:
    void claimed(SingleInstance::Claim claim);

    CredentialsFactory makeCredentials_;
    TerminationSignal termination_;
    // Outlives the window, whose rows copy to it, and is cleared on every way out.
    SecretClipboard clipboard_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<AppDelegate> delegate_;
    int startExitCode_ = EXIT_SUCCESS;
};
