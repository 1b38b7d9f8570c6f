// SPDX-License-Identifier: MIT
#include <cerrno>

#include <poll.h>

#include "platform/descriptor_posix.h"

bool descriptorReadable(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&watched, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // True also for a hangup, or when poll fails with anything but EINTR.
    return ready != 0;
}
