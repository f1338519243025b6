#pragma once

#include "ScriptingService.h"

#include <QObject>
#include <QStringList>

// The platform's scripting service cannot run here: this one records the scripts it is given
// in a list the test keeps, and reports every run as a success on the event loop's next turn.
class RecordingScriptingService : public ScriptingService {
public:
    explicit RecordingScriptingService(QStringList& scripts);

    void run(const QString& script, Ended ended) override;

private:
    QStringList& scripts_;
    // The runs' ends wait on it: they are dropped once the service is gone.
    QObject pending_;
};
