#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "SingleInstance.h"
#include "Translation.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ApplicationIdentity::apply();
    QApplication::setWindowIcon(ApplicationIdentity::windowIcon());
    const Translation translation(QLocale().uiLanguages());

    SingleInstance instance;
    if (!instance.claim(QGuiApplication::desktopFileName()))
        return 0;

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::bringWindowForward);
    // The window is built once the event loop runs, as for a launched application.
    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    application.exec();
    delegate.applicationWillTerminate();
    return 0;
}
