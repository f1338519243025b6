#include "ApplicationLifecycle.h"

#include "Alert.h"
#include "AppDelegate.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

ApplicationLifecycle::ApplicationLifecycle(CredentialsFactory makeCredentials)
    : makeCredentials_(std::move(makeCredentials))
    , instance_(SingleInstance::forPlatform()) {
    // The application's own quit, as the Quit key or the window system's asks for it.
    connect(&termination_, &TerminationSignal::received, qApp, &QCoreApplication::quit);
    connect(instance_.get(), &SingleInstance::claimed, this, &ApplicationLifecycle::claimed);
}

ApplicationLifecycle::~ApplicationLifecycle() = default;

int ApplicationLifecycle::exec() {
    instance_->claim(QGuiApplication::desktopFileName());
    QApplication::exec();
    if (!delegate_)
        return startExitCode_;

    // A start from now on waits for this process to end, and then shows its own window.
    instance_->stepDown();
    connect(delegate_.get(), &AppDelegate::changesFinished, this,
            [](bool saved) { QCoreApplication::exit(saved ? EXIT_SUCCESS : EXIT_FAILURE); });
    delegate_->applicationWillTerminate();
    // The wait answers through signals, so the event loop runs once more, until it has.
    const int exitCode = QApplication::exec();

    clipboard_.clearSecret();
    if (exitCode == EXIT_SUCCESS && !delegate_->keyringBusy())
        return exitCode;
    // What is stored is the list before a change or after it, never half of it; a removal cut
    // off is remembered and done at the next start.
    std::fflush(stdout);
    std::_Exit(exitCode);
}

void ApplicationLifecycle::claimed(SingleInstance::Claim claim) {
    switch (claim) {
    case SingleInstance::Claim::Primary:
        delegate_ = std::make_unique<AppDelegate>(makeCredentials_(), clipboard_);
        connect(instance_.get(), &SingleInstance::activationRequested, delegate_.get(),
                &AppDelegate::bringWindowForward);
        delegate_->applicationDidFinishLaunching();
        return;
    case SingleInstance::Claim::Secondary:
        QCoreApplication::exit(EXIT_SUCCESS);
        return;
    case SingleInstance::Claim::NotResponding:
        // Running beside it, each would write over the other's changes to the list.
        startExitCode_ = EXIT_FAILURE;
        QMessageBox* alert = Alert::open(
            nullptr, tr("Vessoran is not responding"),
            tr("Vessoran is already running but not responding; wait for it, or end it, and "
               "then start Vessoran again."));
        connect(alert, &QDialog::finished, qApp, [] { QCoreApplication::exit(EXIT_FAILURE); });
        return;
    }
}
