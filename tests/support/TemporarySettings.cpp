#include "TemporarySettings.h"

#include <QFile>
#include <QTest>

TemporarySettings::TemporarySettings()
    : settings_(folder_.filePath(QStringLiteral("Vessoran.conf")), QSettings::IniFormat) {}

QVariant TemporarySettings::storedValue(const QString& key) const {
    // Every QSettings on a file in this process shares the changes not yet written to it: read a
    // copy of what is on disk, under a name that no QSettings has opened.
    const QTemporaryDir copyFolder;
    const QString copy = copyFolder.filePath(QStringLiteral("stored.conf"));
    if (!QFile::copy(fileName(), copy))
        return {};
    return QSettings(copy, QSettings::IniFormat).value(key);
}

QStringList TemporarySettings::pendingRemovals() const {
    const QSet<QString> ids = removalsFile().read();
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    return sorted;
}

void TemporarySettings::setPendingRemovals(const QStringList& ids) {
    QVERIFY(!removalsFile().write({ids.cbegin(), ids.cend()}));
}

PendingRemovalsFile TemporarySettings::removalsFile() const {
    return PendingRemovalsFile(folder_.filePath(QStringLiteral("Vessoran-pending-removals.json")));
}
