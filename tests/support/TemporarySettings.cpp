#include "TemporarySettings.h"

#include "RemovalRecord.h"

#include <QFile>
#include <QTest>

#include <limits>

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

QString TemporarySettings::removalRecordPath() const {
    return folder_.filePath(QStringLiteral("Vessoran-pending-removals.json"));
}

QStringList TemporarySettings::pendingRemovals() const {
    const QTemporaryDir copyFolder;
    const QString copy = copyFolder.filePath(QStringLiteral("Vessoran-pending-removals.json"));
    if (!QFile::copy(removalRecordPath(), copy))
        return {};
    (void)QFile::copy(folder_.filePath(QStringLiteral("Vessoran-pending-removals.progress")),
                      copyFolder.filePath(QStringLiteral("Vessoran-pending-removals.progress")));
    RemovalRecord record(copy);
    if (!record.open().keptAside.isEmpty())
        return {QStringLiteral("(the record could not be read)")};
    QStringList ids;
    for (const RemovalRecord::Entry& entry : record.next(std::numeric_limits<qsizetype>::max()))
        ids.append(entry.id);
    // The record may name an ID more than once: it is one removal.
    ids.removeDuplicates();
    ids.sort();
    return ids;
}

void TemporarySettings::setPendingRemovals(const QStringList& ids) {
    QFile::remove(removalRecordPath());
    QFile::remove(folder_.filePath(QStringLiteral("Vessoran-pending-removals.progress")));
    RemovalRecord record(removalRecordPath());
    QVERIFY(record.open().keptAside.isEmpty());
    QVERIFY(!record.append(ids));
}
