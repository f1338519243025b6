#include "ApplicationIdentity.h"

#include "BuildInfo.h"
#include "RenderedIcon.h"

#include <QGuiApplication>

void ApplicationIdentity::apply() {
    QCoreApplication::setOrganizationName(QString::fromUtf8(BuildInfo::organization));
    // Qt makes the macOS preferences domain "com.dorvath.Vessoran" of it, the bundle identifier.
    QCoreApplication::setOrganizationDomain(QStringLiteral("dorvath.com"));
    QCoreApplication::setApplicationName(QString::fromUtf8(BuildInfo::application));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildInfo::version));
    QGuiApplication::setDesktopFileName(QStringLiteral("dev.dorvath.Vessoran"));
}

QIcon ApplicationIdentity::windowIcon() {
    // Its files, one for all sizes or one per size (see src/app/CMakeLists.txt).
    return RenderedIcon::load(QStringLiteral(":/application_icon"));
}
