#pragma once

#include <sys/resource.h>

// While it lives, no file of this process can grow, as on a full disk: writing the preferences
// fails. Unlike permissions, this stops root too.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_{};
};
