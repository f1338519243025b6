#include "SignInAlert.h"

namespace {

// errAEEventNotPermitted: the user did not consent to this application sending Apple Events to
// the one the script addresses.
constexpr int appleEventNotPermitted = -1743;

} // namespace

SignInAlert alertAfter(const ScriptRun& run) {
    if (run.error.isEmpty())
        return SignInAlert::None;
    if (run.serviceMissing)
        return SignInAlert::Unavailable;
    if (run.errorNumber == appleEventNotPermitted)
        return SignInAlert::Automation;
    return SignInAlert::Failure;
}
