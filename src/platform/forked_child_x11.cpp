// SPDX-License-Identifier: MIT
#include "platform/forked_child_x11.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace {

int endOnIoError(Display* /*display*/)
{
    _exit(1);
}

int endOnError(Display* /*display*/, XErrorEvent* /*error*/)
{
    _exit(1);
}

bool isKept(std::initializer_list<int> kept, int fd)
{
    return std::find(kept.begin(), kept.end(), fd) != kept.end();
}

} // namespace

void isolateForkedChild(std::initializer_list<int> kept)
{
    const int highest = std::max(kept);
    for (int fd = 0; fd < highest; ++fd) {
        if (!isKept(kept, fd)) {
            close(fd);
        }
    }
    closefrom(highest + 1);
    for (int fd = 0; fd < 3; ++fd) {
        if (!isKept(kept, fd)) {
            // The lowest free descriptor: this one, as the lower ones are open.
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull != fd && devNull >= 0) {
                dup2(devNull, fd);
                close(devNull);
            }
        }
    }
    XSetIOErrorHandler(endOnIoError);
    XSetErrorHandler(endOnError);
}

char readChildReply(int fd)
{
    char reply = 0;
    ssize_t got = 0;
    do {
        got = read(fd, &reply, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? reply : '\0';
}
