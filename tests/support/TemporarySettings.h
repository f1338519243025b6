#pragma once

#include "PendingRemovalsFile.h"

#include <QSettings>
#include <QTemporaryDir>

// A real INI preferences file in a folder of its own, removed with the object.
class TemporarySettings {
public:
    TemporarySettings();

    QSettings& settings() { return settings_; }
    QString fileName() const { return settings_.fileName(); }
    // What another process would read from the file: what is on disk, not what this process
    // holds for it.
    QVariant storedValue(const QString& key) const;
    // The IDs in the file of pending removals beside the preferences, sorted; none without one.
    QStringList pendingRemovals() const;
    void setPendingRemovals(const QStringList& ids);

private:
    PendingRemovalsFile removalsFile() const;

    QTemporaryDir folder_;
    QSettings settings_;
};
