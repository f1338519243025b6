#pragma once

#include "ScriptingService.h"

// The alert a sign-in ends with.
enum class SignInAlert {
    // The run reported no error: nothing is shown.
    None,
    // The application may not control the computer: the script did not run, or the permission
    // was taken back while it ran.
    Accessibility,
    // The run was refused because the application may not control "System Events".
    Automation,
    // There is no scripting service to run the script, so signing in cannot work here.
    Unavailable,
    // Any other failed run.
    Failure,
};

// The alert after a run of the sign-in script.
SignInAlert alertAfter(const ScriptRun& run);
