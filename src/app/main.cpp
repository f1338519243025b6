#include "AppDelegate.h"
#include "BuildInfo.h"
#include "SingleInstance.h"
#include "Translation.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf8(BuildInfo::organization));
    QApplication::setApplicationName(QString::fromUtf8(BuildInfo::application));
    QApplication::setApplicationVersion(QString::fromUtf8(BuildInfo::version));
    // The macOS preferences domain and the Linux menu entry are both named dev.dorvath.Vessoran.
    QApplication::setOrganizationDomain(QStringLiteral("dorvath.dev"));
    QGuiApplication::setDesktopFileName(QStringLiteral("dev.dorvath.Vessoran"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/dev.dorvath.Vessoran.svg")));
    Translation::install(QLocale());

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
