/*
 * Points descriptor 2 at /dev/null and keeps a duplicate for the destructor to put back; if a step
 * fails, standard error stays as it was.
 */
#include "core/QuietStderr.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) {
        return;
    }
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
    close(nowhere);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) {
        return;
    }
    // Text buffered meanwhile has to go out before the real descriptor returns, or it would show
    // after all.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}
