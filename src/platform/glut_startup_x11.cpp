// SPDX-License-Identifier: MIT
// glutInit reads the window that the root names as the window manager's
// check window, and a read that fails ends the program, by Xlib's default
// error handler or, with another handler, by freeglut's own check of the
// result. So the cause is removed instead, on a connection of our own, in
// a process of its own: an X error or a lost connection there ends only
// that process, and a server that does not answer it holds the start only
// briefly.
#include <chrono>

#include <unistd.h>

#include <X11/Xlib.h>

#include "platform/display.h"
#include "platform/forked_child_x11.h"
#include "platform/glut_startup.h"
#include "platform/window_manager_x11.h"

namespace {

// A few round trips, on a server that answers at all.
constexpr std::chrono::milliseconds REPAIR_PATIENCE{1000};

void repairInThisChild(int replies, void* /*context*/)
{
    Display* display = XOpenDisplay(usedDisplay());
    if (display != nullptr) {
        forgetCrashedWindowManager(display, DefaultScreen(display));
    }
    const char done = 'd';
    _exit(write(replies, &done, 1) == 1 ? 0 : 1);
}

} // namespace

void prepareGlutStartup()
{
    ForkedChild repair = startForkedChild(repairInThisChild, nullptr, REPAIR_PATIENCE);
    endForkedChild(repair);
}
