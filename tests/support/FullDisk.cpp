#include "FullDisk.h"

#include <csignal>

FullDisk::FullDisk() {
    // Beyond the limit a write fails with EFBIG, after raising SIGXFSZ, which would end the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit full = before_;
    full.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &full);
}

FullDisk::~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &before_);
}
