#pragma once

class QSettings;

// Takes the pending changes of the preferences to permanent storage. Each platform keeps its
// preferences its own way, so each has its own implementation of this step.
class PreferencesSync {
public:
    enum class Outcome { Saved, NotWritten, NotOnDisk };

    // Judged by this call alone: QSettings::status() keeps the first error a settings object
    // ever met, so one failure would otherwise fail every later save.
    [[nodiscard]] static Outcome save(const QSettings& settings);
};
