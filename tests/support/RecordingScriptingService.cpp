#include "RecordingScriptingService.h"

RecordingScriptingService::RecordingScriptingService(QStringList& scripts)
    : scripts_(scripts) {}

QString RecordingScriptingService::run(const QString& script) {
    scripts_.append(script);
    return {};
}
