#include "Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// Where Qt's own catalogues may be, in order. A Mac bundle carries copies (Resources/translations,
// see MacBundle.cmake): macdeployqt copies none, and the qt.conf it writes names no folder for
// them. Elsewhere, and for a test program that is no bundle, they are where Qt is installed, if
// the system has them at all.
QStringList qtCatalogueFolders() {
    QStringList folders;
#ifdef Q_OS_MACOS
    folders << QCoreApplication::applicationDirPath() +
                   QStringLiteral("/../Resources/translations");
#endif
    folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return folders;
}

} // namespace

Translation::Translation(const QStringList& languages) {
    for (const QString& name : languages) {
        const QLocale locale(name);
        if (locale.language() == QLocale::English)
            return;
        if (application_.load(locale, QStringLiteral("vessoran"), QStringLiteral("_"),
                              QStringLiteral(":/i18n"))) {
            language_ = locale.language();
            QCoreApplication::installTranslator(&application_);
            for (const QString& folder : qtCatalogueFolders()) {
                if (qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
                    QCoreApplication::installTranslator(&qt_);
                    break;
                }
            }
            return;
        }
    }
}
