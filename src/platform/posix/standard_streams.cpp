// SPDX-License-Identifier: MIT
// Started with a standard descriptor closed, the program's X connection
// would take that number, and the first warning a library writes to
// standard error would go into the X protocol stream and hang it. Started
// with its output piped into a program that has ended (| head), it would
// die of SIGPIPE at its first write, with nothing said.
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
