#pragma once

#include <QString>

// The platform's scripting service, seen from the runner: it runs AppleScript source text.
class ScriptingService {
public:
    virtual ~ScriptingService() = default;

    // Runs the script to its end. Gives a short description of what went wrong, or an empty
    // text when the run reported no error. The description never quotes the script, which
    // holds a password.
    virtual QString run(const QString& script) = 0;
};
