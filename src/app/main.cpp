#include "BuildInfo.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(BuildInfo::organization));
    QApplication::setApplicationName(QString::fromLatin1(BuildInfo::application));
    QApplication::setApplicationVersion(QString::fromLatin1(BuildInfo::version));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Vessoran"));
    window.resize(480, 300);
    window.show();
    return application.exec();
}
