#include "SingleInstance.h"

#include "LocalSocketInstance.h"

// LaunchServices hands a second open of the same bundle to the running one, but not a start
// from a terminal, `open -n` or a second copy of the bundle.
std::unique_ptr<SingleInstance> SingleInstance::forPlatform() {
    return std::make_unique<LocalSocketInstance>();
}
