#include "Translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

bool Translation::install(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("vessoran"), QStringLiteral("_"),
                         QStringLiteral(":/i18n")) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
