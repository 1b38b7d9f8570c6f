// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"

namespace {

// The milliseconds from now to the deadline, rounded up, as poll takes
// them: -1 for ever, 0 once it has passed.
int pollTimeout(Deadline deadline)
{
    if (endless(deadline)) {
        return -1;
    }
    const Deadline now = std::chrono::steady_clock::now();
    if (deadline <= now) {
        return 0;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    return static_cast<int>(std::min<decltype(left)>(left, INT_MAX));
}

} // namespace

void openNullDeviceAs(int fd)
{
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull != fd && devNull >= 0) {
        dup2(devNull, fd);
        close(devNull);
    }
}

Deadline deadlineAfter(std::chrono::milliseconds patience)
{
    return patience == FOREVER ? Deadline::max() : std::chrono::steady_clock::now() + patience;
}

bool endless(Deadline deadline)
{
    return deadline == Deadline::max();
}

int pollUntil(pollfd* watched, int count, Deadline deadline)
{
    for (;;) {
        const int ready = poll(watched, static_cast<nfds_t>(count), pollTimeout(deadline));
        if (ready >= 0 || (errno != EINTR && errno != EAGAIN)) {
            return ready;
        }
    }
}

bool descriptorReadable(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    return pollUntil(&watched, 1, Deadline::min()) != 0;
}
