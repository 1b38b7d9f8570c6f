// SPDX-License-Identifier: MIT
#include "platform/forked_child_x11.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include "platform/descriptor_posix.h"

namespace {

constexpr int MOST_KEPT = 4;

int endOnIoError(Display* /*display*/)
{
    _exit(1);
}

int endOnError(Display* /*display*/, XErrorEvent* /*error*/)
{
    _exit(1);
}

// Leaves this process only the kept descriptors, /dev/null for the
// standard ones that are not kept, and handlers that end it with _exit.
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
    XSetIOErrorHandler(endOnIoError);
    XSetErrorHandler(endOnError);
}

} // namespace

ForkedChild startForkedChild(ChildWork work, void* context, std::initializer_list<int> kept)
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
    child.firstReply = readChildReply(child);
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

void endForkedChild(ForkedChild& child)
{
    if (child.pid > 0) {
        waitpid(child.pid, nullptr, 0);
    }
    if (child.replies >= 0) {
        close(child.replies);
    }
    child = {};
}
