#include "TemporarySettings.h"

TemporarySettings::TemporarySettings()
    : settings_(folder_.filePath(QStringLiteral("Vessoran.conf")), QSettings::IniFormat) {}

QVariant TemporarySettings::storedValue(const QString& key) const {
    return QSettings(fileName(), QSettings::IniFormat).value(key);
}
