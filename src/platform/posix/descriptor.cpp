// SPDX-License-Identifier: MIT
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"

void openNullDeviceAs(int fd)
{
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull != fd && devNull >= 0) {
        dup2(devNull, fd);
        close(devNull);
    }
}

bool descriptorReadable(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&watched, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready != 0;
}
