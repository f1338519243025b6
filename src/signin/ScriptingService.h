#pragma once

#include <QString>
#include <optional>

// What a run of a script came to.
struct ScriptRun {
    // A short description of what went wrong, or empty when the run reported no error. It never
    // quotes the script, which holds a password.
    QString error;
    // The number of the error the script reported, when it reported one: AppleScript's own or
    // the Apple Event Manager's (such as -1743, the user declined the Automation permission).
    std::optional<int> errorNumber;
    // The scripting service itself could not start (there is none, as on Linux): no script ran.
    bool serviceMissing = false;
};

// The platform's scripting service, seen from the runner: it runs AppleScript source text.
class ScriptingService {
public:
    virtual ~ScriptingService() = default;

    // Runs the script to its end.
    virtual ScriptRun run(const QString& script) = 0;
};
