#include "AnsweringAccessibilityPermission.h"
#include "CommandLine.h"
#include "OsascriptService.h"
#include "Vessoran.h"

// The program's command line as it runs, on a runner whose osascript and Accessibility answer
// the test chooses: the stand-in named by VESSORAN_PROBE_OSASCRIPT, and the permission refused
// when VESSORAN_PROBE_ACCESSIBILITY is "refused". A test-only build: the program itself always
// runs /usr/bin/osascript and reads neither.
static Vessoran& runner() {
    static Vessoran probe(
        std::make_unique<OsascriptService>(qEnvironmentVariable("VESSORAN_PROBE_OSASCRIPT")),
        std::make_unique<AnsweringAccessibilityPermission>(
            qEnvironmentVariable("VESSORAN_PROBE_ACCESSIBILITY") != QLatin1String("refused")));
    return probe;
}

int main(int argc, char* argv[]) {
    return CommandLine::main(argc, argv, &runner);
}
