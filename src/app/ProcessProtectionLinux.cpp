#include "ProcessProtection.h"

#include <sys/prctl.h>

void ProcessProtection::apply() {
    // A process that is not dumpable writes no core file, and its memory and /proc files are
    // closed to the user's other processes.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
