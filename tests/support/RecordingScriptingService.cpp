#include "RecordingScriptingService.h"

RecordingScriptingService::RecordingScriptingService(QStringList& scripts)
    : scripts_(scripts) {}

void RecordingScriptingService::run(const QString& script, Ended ended) {
    scripts_.append(script);
    QMetaObject::invokeMethod(
        &pending_, [ended = std::move(ended)] { ended({}); }, Qt::QueuedConnection);
}
