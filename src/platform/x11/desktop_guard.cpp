// SPDX-License-Identifier: MIT
// The program's side of the guard of the desktop's video mode: it starts the
// guardian (guardian.cpp), holds the pipe it waits on, and watches its end.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/forked_child.h"
#include "platform/x11/guardian.h"

namespace {

// A few round trips, on a server that answers at all. Ending a late guardian
// also ends its server grab.
constexpr std::chrono::milliseconds GUARDIAN_ANSWER{3000};

ForkedChild guardian; // the running guardian, if any
int lifeline = -1;    // the writing end of the pipe it waits on, or -1

void refuseFullScreen(const char* reason)
{
    std::fprintf(stderr, "kestrabel: %s; showing the window instead of full screen\n", reason);
}

void refuseUnguarded(int errorNumber)
{
    char reason[128];
    std::snprintf(reason, sizeof reason, "cannot guard the desktop's video mode: %s", std::strerror(errorNumber));
    refuseFullScreen(reason);
}

} // namespace

bool guardDesktopMode(int width, int height)
{
    int life[2];
    int startError = 0;
    if (pipe2(life, O_CLOEXEC) == 0) {
        GuardedMode guard{width, height, life[0]};
        // Standard error kept: the guardian may have to say that it failed.
        guardian = startForkedChild(runGuardian, &guard, GUARDIAN_ANSWER, {life[0], STDERR_FILENO});
        startError = errno;
        close(life[0]); // the guardian's end
        if (guardian.firstReply == GUARDING) {
            lifeline = life[1]; // stays open: its end is what the guardian waits for
            return true;
        }
        close(life[1]);
    } else {
        startError = errno;
    }
    const bool started = guardian.pid > 0;
    const bool late = guardian.late;
    const char answer = guardian.firstReply;
    endForkedChild(guardian);
    if (!started) {
        refuseUnguarded(startError);
    } else if (late) {
        refuseFullScreen("the X server did not answer the guard of the desktop's video mode in time");
    } else if (answer != TAKEN) {
        refuseFullScreen("the guard of the desktop's video mode did not start");
    }
    return false;
}

bool desktopModeGuarded()
{
    return guardian.replies >= 0 && !descriptorReadable(guardian.replies);
}

const char* desktopGuardEndReason()
{
    return "the guard of the desktop's video mode ended";
}

int desktopGuardEndDescriptor()
{
    return guardian.replies; // the guardian never writes again: anything readable is its end
}

void forgetDesktopGuard()
{
    if (lifeline >= 0) {
        close(lifeline);
        lifeline = -1;
    }
    endForkedChild(guardian);
}
