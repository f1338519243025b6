#include "ApplicationIdentity.h"
#include "ApplicationLifecycle.h"
#include "BuildInfo.h"
#include "CommandLine.h"
#include "CredentialStore.h"
#include "ProcessProtection.h"
#include "Translation.h"
#include "Vessoran.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    ProcessProtection::apply();
    // Any argument asks for the command line, which needs no display and leaves the running
    // instance alone.
    if (CommandLine::wanted(argc, argv))
        return CommandLine::main(argc, argv, &Vessoran::shared);

    QApplication application(argc, argv);
    ApplicationIdentity::apply();
    QApplication::setWindowIcon(ApplicationIdentity::windowIcon());
    const Translation translation(QLocale().uiLanguages());

    ApplicationLifecycle lifecycle([] {
        return CredentialStore::createForPlatform(QString::fromUtf8(BuildInfo::application));
    });
    return lifecycle.exec();
}
