#pragma once

class Vessoran;

// The program started with arguments: it lists the stored accounts, or signs the App Store in
// to one, with no window, no display, and beside a running instance without disturbing it. The
// manual page (resources/linux/vessoran.1) documents the options and these statuses.
namespace CommandLine {

enum class ExitStatus {
    Done = 0,
    ScriptFailed = 1,
    NoSuchAccount = 2,
    PermissionMissing = 3,
    PasswordUnreadable = 4,
    NeedsAppStore = 5,
    ListUnreadable = 6,
    // As sysexits.h's EX_USAGE.
    Usage = 64,
};

// Whether the process's arguments ask for the command line rather than the window.
bool wanted(int argc, char* argv[]);
// The whole process on those arguments: its exit status. runner gives the sign-in runner once the
// application object is made.
int main(int argc, char* argv[], Vessoran& (*runner)());

} // namespace CommandLine
