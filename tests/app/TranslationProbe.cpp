// Starts as the application does and prints the interface language it chose ("en", "de").
#include "Translation.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const Translation translation(QLocale().uiLanguages());
    QTextStream(stdout) << QLocale::languageToCode(translation.language()) << '\n';
    return 0;
}
