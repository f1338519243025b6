#pragma once

#include <QString>
#include <functional>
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
    using Ended = std::function<void(const ScriptRun&)>;

    virtual ~ScriptingService() = default;

    // Starts the script and returns at once. ended is called once, from this thread's event loop
    // (never within this call), when the run has ended; never once the service is gone.
    virtual void run(const QString& script, Ended ended) = 0;
};
