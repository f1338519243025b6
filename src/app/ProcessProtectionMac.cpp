#include "ProcessProtection.h"

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/types.h>

void ProcessProtection::apply() {
    // ptrace(2): a debugger that tries to attach afterwards fails, one already attached ends
    // the process.
    ::ptrace(PT_DENY_ATTACH, 0, nullptr, 0);
    // A core file is written only up to this size (setrlimit(2)).
    const rlimit noCoreFile{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCoreFile);
}
