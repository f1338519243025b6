#pragma once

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
    // The IDs still to do in the record of pending removals beside the preferences, each once,
    // sorted; none without one. Read from a copy, so that nothing here moves or changes the record.
    QStringList pendingRemovals() const;
    // A new record of the IDs in place of the one there.
    void setPendingRemovals(const QStringList& ids);
    QString removalRecordPath() const;

private:
    QTemporaryDir folder_;
    QSettings settings_;
};
