#include "AppDelegate.h"
#include "BuildInfo.h"
#include "SingleInstance.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf8(BuildInfo::organization));
    QApplication::setApplicationName(QString::fromUtf8(BuildInfo::application));
    QApplication::setApplicationVersion(QString::fromUtf8(BuildInfo::version));

    SingleInstance instance(QString::fromUtf8(BuildInfo::application));
    if (!instance.listen())
        return 0;

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::bringWindowForward);
    // The window is built once the event loop runs, as for a launched application.
    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    application.exec();
    return 0;
}
