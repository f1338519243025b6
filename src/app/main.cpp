#include "Alert.h"
#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "SingleInstance.h"
#include "Translation.h"

#include <QApplication>
#include <QLocale>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ApplicationIdentity::apply();
    QApplication::setWindowIcon(ApplicationIdentity::windowIcon());
    const Translation translation(QLocale().uiLanguages());

    SingleInstance instance;
    switch (instance.claim(QGuiApplication::desktopFileName())) {
    case SingleInstance::Claim::Primary:
        break;
    case SingleInstance::Claim::Secondary:
        return 0;
    case SingleInstance::Claim::NotResponding:
        // Running beside it, each would write over the other's changes to the list.
        Alert::show(nullptr, QCoreApplication::translate("main", "Vessoran is not responding"),
                    QCoreApplication::translate(
                        "main", "Vessoran is already running but not responding; wait for it, "
                                "or end it, and then start Vessoran again."));
        return EXIT_FAILURE;
    }

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::bringWindowForward);
    // The window is built once the event loop runs, as for a launched application.
    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    application.exec();
    // A start from now on waits for this process to end, and then shows its own window.
    instance.stepDown();
    const bool saved = delegate.finishChanges(std::chrono::seconds(10));
    // A keyring that does not answer would hold the process, and its name on the session bus, on
    // the way out. What is stored is the list before a change or after it, never half of it;
    // a removal cut off is remembered and done at the next start.
    if (!saved || delegate.keyringBusy()) {
        std::fflush(stdout);
        std::_Exit(saved ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    return 0;
}
