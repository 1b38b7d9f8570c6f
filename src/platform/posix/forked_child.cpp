// SPDX-License-Identifier: MIT
#include "platform/posix/forked_child.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"

namespace {

constexpr int MOST_KEPT = 4;

// Leaves this process only the kept descriptors, and /dev/null for the
// standard ones that are not kept.
void isolate(const int* kept, int count)
{
    const auto isKept = [&](int fd) { return std::find(kept, kept + count, fd) != kept + count; };
    const int highest = *std::max_element(kept, kept + count);
    for (int fd = 0; fd < highest; ++fd) {
        if (!isKept(fd)) {
            close(fd);
        }
    }
    closefrom(highest + 1);
    for (int fd = 0; fd < 3; ++fd) {
        if (!isKept(fd)) {
            openNullDeviceAs(fd);
        }
    }
}

// Whether the descriptor turns readable, or its writing end closes, before
// the deadline. Without one, that is left to a blocking read, which shows
// the process as waiting on the pipe.
bool readableBefore(int fd, Deadline deadline)
{
    if (endless(deadline)) {
        return true;
    }
    pollfd watched{fd, POLLIN, 0};
    return pollUntil(&watched, 1, deadline) != 0; // a failed poll is left for the read to tell
}

// Whether the child ends, closing its end of the pipe, within patience;
// what it still writes meanwhile is dropped.
bool endsWithin(const ForkedChild& child, std::chrono::milliseconds patience)
{
    const Deadline deadline = deadlineAfter(patience);
    while (readableBefore(child.replies, deadline)) {
        char dropped[64];
        const ssize_t got = read(child.replies, dropped, sizeof dropped);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            return true;
        }
    }
    return false;
}

} // namespace

ForkedChild startForkedChild(ChildWork work, void* context, std::chrono::milliseconds patience,
                             std::initializer_list<int> kept)
{
    ForkedChild child;
    int pipe[2];
    if (kept.size() >= MOST_KEPT || pipe2(pipe, O_CLOEXEC) != 0) {
        return child;
    }
    child.pid = fork();
    if (child.pid == 0) {
        int keptHere[MOST_KEPT] = {pipe[1]};
        std::copy(kept.begin(), kept.end(), keptHere + 1);
        isolate(keptHere, static_cast<int>(kept.size()) + 1);
        work(pipe[1], context);
        _exit(1);
    }
    close(pipe[1]);
    if (child.pid < 0) {
        close(pipe[0]);
        return child;
    }
    child.replies = pipe[0];
    if (readableBefore(child.replies, deadlineAfter(patience))) {
        child.firstReply = readChildReply(child);
    } else {
        kill(child.pid, SIGKILL);
        child.late = true;
    }
    return child;
}

char readChildReply(const ForkedChild& child)
{
    char reply = 0;
    ssize_t got = 0;
    do {
        got = read(child.replies, &reply, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? reply : '\0';
}

void endForkedChild(ForkedChild& child, std::chrono::milliseconds patience)
{
    if (child.pid > 0) {
        if (!endsWithin(child, patience)) {
            kill(child.pid, SIGKILL);
        }
        while (waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (child.replies >= 0) {
        close(child.replies);
    }
    child = {};
}
