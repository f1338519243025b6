#include "ApplicationIdentity.h"
#include "ApplicationLifecycle.h"
#include "BuildInfo.h"
#include "CredentialStore.h"
#include "ProcessProtection.h"
#include "Translation.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    ProcessProtection::apply();
    QApplication application(argc, argv);
    ApplicationIdentity::apply();
    QApplication::setWindowIcon(ApplicationIdentity::windowIcon());
    const Translation translation(QLocale().uiLanguages());

    ApplicationLifecycle lifecycle([] {
        return CredentialStore::createForPlatform(QString::fromUtf8(BuildInfo::application));
    });
    return lifecycle.exec();
}
