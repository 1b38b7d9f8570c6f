// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"

namespace {

// steady_clock::now, read here: the launcher, which holds this code, does
// not load the C++ runtime that defines it before the question box is up.
Deadline now()
{
    timespec monotonic{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    return Deadline(std::chrono::seconds(monotonic.tv_sec) + std::chrono::nanoseconds(monotonic.tv_nsec));
}

// The milliseconds from now to the deadline, rounded up, as poll takes
// them: -1 for ever, 0 once it has passed.
int pollTimeout(Deadline deadline)
{
    if (endless(deadline)) {
        return -1;
    }
    const Deadline current = now();
    if (deadline <= current) {
        return 0;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - current).count();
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
    return patience == FOREVER ? Deadline::max() : now() + patience;
}

bool endless(Deadline deadline)
{
    return deadline == Deadline::max();
}

bool passed(Deadline deadline)
{
    return !endless(deadline) && now() >= deadline;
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
