#include "PreferencesSync.h"

#include <QSettings>
#include <memory>

PreferencesSync::Outcome PreferencesSync::save(const QSettings& settings) {
    // The native preferences are a domain of the system's preferences daemon, which writes the
    // plist when it chooses, so the file cannot be checked: synchronising the domain and its
    // status decide. A file name would address the plist directly, past the daemon.
    const auto writer =
        settings.format() == QSettings::NativeFormat
            ? std::make_unique<QSettings>(settings.scope(), settings.organizationName(),
                                          settings.applicationName())
            : std::make_unique<QSettings>(settings.fileName(), settings.format());
    writer->sync();
    if (writer->status() != QSettings::NoError)
        return Outcome::NotWritten;
    return Outcome::Saved;
}
