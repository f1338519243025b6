#include "SignInAlert.h"

#include <algorithm>
#include <iterator>

namespace {

// errAEEventNotPermitted: the user did not consent to this application sending Apple Events to
// the one the script addresses.
constexpr int appleEventNotPermitted = -1743;

// The Accessibility permission taken back while the script runs (the check before the run
// passed): "System Events" then refuses its user-interface scripting with one of these.
//   1002    "… is not allowed to send keystrokes."
//   -1719   errAEIllegalIndex, "… is not allowed assistive access." The script's only other
//           source of it, a menu item that is not there, is inside a try block.
//   -25211  kAXErrorAPIDisabled, the accessibility interface turned off for this application.
constexpr int accessibilityRefusals[] = {1002, -1719, -25211};

} // namespace

SignInAlert alertAfter(const ScriptRun& run) {
    if (run.error.isEmpty())
        return SignInAlert::None;
    if (run.serviceMissing)
        return SignInAlert::Unavailable;
    if (run.errorNumber == appleEventNotPermitted)
        return SignInAlert::Automation;
    if (run.errorNumber &&
        std::find(std::begin(accessibilityRefusals), std::end(accessibilityRefusals),
                  *run.errorNumber) != std::end(accessibilityRefusals))
        return SignInAlert::Accessibility;
    return SignInAlert::Failure;
}
