#include "PreferencesSync.h"

#include "FileSync.h"

#include <QSettings>

PreferencesSync::Outcome PreferencesSync::save(const QSettings& settings) {
    // Objects on the same file share its pending changes within the process: a new one writes
    // them with a status of its own.
    QSettings writer(settings.fileName(), settings.format());
    writer.sync();
    if (writer.status() != QSettings::NoError)
        return Outcome::NotWritten;
    // sync() writes a new file, flushes its data and renames it over the old one, but leaves the
    // rename itself in the page cache: until the folder is flushed, a crash may bring back the
    // old list after the write returned. The file is flushed again in case a Qt build does not.
    if (!FileSync::file(settings.fileName()) || !FileSync::folderOf(settings.fileName()))
        return Outcome::NotOnDisk;
    return Outcome::Saved;
}
