#include "ApplicationIdentity.h"

#include "BuildInfo.h"

#include <QGuiApplication>

void ApplicationIdentity::apply() {
    QCoreApplication::setOrganizationName(QString::fromUtf8(BuildInfo::organization));
    QCoreApplication::setOrganizationDomain(QStringLiteral("dorvath.dev"));
    QCoreApplication::setApplicationName(QString::fromUtf8(BuildInfo::application));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildInfo::version));
    QGuiApplication::setDesktopFileName(QStringLiteral("dev.dorvath.Vessoran"));
}
