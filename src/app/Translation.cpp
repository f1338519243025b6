#include "Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

Translation::Translation(const QStringList& languages) {
    for (const QString& name : languages) {
        const QLocale locale(name);
        if (locale.language() == QLocale::English)
            return;
        if (application_.load(locale, QStringLiteral("vessoran"), QStringLiteral("_"),
                              QStringLiteral(":/i18n"))) {
            language_ = locale.language();
            QCoreApplication::installTranslator(&application_);
            // Qt's translations come from the system, where they may be missing.
            if (qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(&qt_);
            return;
        }
    }
}
