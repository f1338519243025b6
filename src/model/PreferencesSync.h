#pragma once

#include <QCoreApplication>
#include <QString>

class QSettings;

// Takes the pending changes of the preferences to permanent storage. Each platform keeps its
// preferences its own way, so each has its own implementation of this step.
class PreferencesSync {
    Q_DECLARE_TR_FUNCTIONS(PreferencesSync)

public:
    // Judged by this call alone: QSettings::status() keeps the first error a settings object
    // ever met, so one failure would otherwise fail every later save. Returns a readable reason
    // on failure.
    [[nodiscard]] static QString save(const QSettings& settings);
};
