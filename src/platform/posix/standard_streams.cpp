// SPDX-License-Identifier: MIT
// Standard streams made safe: with one closed, the X connection would take its
// number and a library's first warning would go into the protocol stream and
// hang it; piped into an ended reader (| head), the program would die of SIGPIPE.
#include <csignal>

#include <fcntl.h>

#include "platform/platform.h"
#include "platform/posix/descriptor.h"

void openStandardStreams()
{
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) == -1) {
            openNullDeviceAs(fd);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}
