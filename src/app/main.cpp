#include "Alert.h"
#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "CommandLine.h"
#include "SingleInstance.h"
#include "Translation.h"
#include "Vessoran.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    // Any argument asks for the command line, which needs no display and leaves the running
    // instance alone.
    if (CommandLine::wanted(argc, argv))
        return CommandLine::main(argc, argv, &Vessoran::shared);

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
    delegate.applicationWillTerminate();
    return 0;
}
