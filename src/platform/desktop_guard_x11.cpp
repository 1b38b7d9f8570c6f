// SPDX-License-Identifier: MIT
// The desktop's video mode, guarded by a small process of its own.
//
// Before the program switches the video mode, it forks a guardian, which
// opens a connection of its own, notes the desktop's mode and takes an X
// selection that tells other instances that full screen is taken on this
// screen. The guardian then waits for the end of a pipe whose writing end
// only the program holds, so the pipe ends when the program does, however
// it ends: Esc, a signal, a crash or its connection killed. If the screen
// then still shows the full-screen mode, the guardian switches back to the
// desktop's mode through XFree86-VidMode, the extension freeglut switches
// with; a mode that the user chose meanwhile is left alone. The selection
// ends with the guardian's connection.
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

#include "platform/desktop_guard.h"
#include "platform/forked_child_x11.h"

namespace {

// What the guardian answers once it has started.
constexpr char GUARDING = 'g';
constexpr char TAKEN = 't'; // another process holds full screen

// Takes the screen's full-screen selection unless another client owns it.
bool takeFullScreen(Display* display, int screen)
{
    char name[48];
    std::snprintf(name, sizeof name, "KESTRABEL_FULL_SCREEN_S%d", screen);
    const Atom selection = XInternAtom(display, name, False);
    if (XGetSelectionOwner(display, selection) != None) {
        return false;
    }
    const Window owner = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, owner, CurrentTime);
    // Of two instances that asked at once, the later one owns it.
    return XGetSelectionOwner(display, selection) == owner;
}

// Waits until the program's end of the pipe closes, reading the events
// the server sends meanwhile; a lost connection ends the guardian.
void waitForProgramEnd(Display* display, int lifeline)
{
    pollfd watched[2] = {{lifeline, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            continue; // interrupted
        }
        if (watched[0].revents != 0) {
            char byte = 0;
            const ssize_t got = read(lifeline, &byte, 1);
            if (got == 0 || (got < 0 && errno != EINTR)) {
                return;
            }
        }
        if (watched[1].revents != 0) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
        }
    }
}

[[noreturn]] void runGuardian(const char* displayName, int width, int height, int lifeline, int report)
{
    isolateForkedChild({lifeline, report});
    setsid(); // out of the terminal's reach: Ctrl+C and hangups go to the program alone
    Display* display = XOpenDisplay(displayName);
    int eventBase = 0;
    int errorBase = 0;
    if (display == nullptr || XF86VidModeQueryExtension(display, &eventBase, &errorBase) == 0) {
        _exit(1);
    }
    const int screen = DefaultScreen(display);
    int count = 0;
    XF86VidModeModeInfo** modes = nullptr;
    // The first mode listed is the one the screen shows now.
    if (XF86VidModeGetAllModeLines(display, screen, &count, &modes) == 0 || count < 1) {
        _exit(1);
    }
    XF86VidModeModeInfo& desktop = *modes[0];

    const char answer = takeFullScreen(display, screen) ? GUARDING : TAKEN;
    if (write(report, &answer, 1) != 1 || answer == TAKEN) {
        _exit(0);
    }
    close(report);

    waitForProgramEnd(display, lifeline);
    int dotClock = 0;
    XF86VidModeModeLine shown{};
    if (XF86VidModeGetModeLine(display, screen, &dotClock, &shown) != 0 && shown.hdisplay == width &&
        shown.vdisplay == height && (desktop.hdisplay != width || desktop.vdisplay != height)) {
        XF86VidModeSwitchToMode(display, screen, &desktop);
        XF86VidModeSetViewPort(display, screen, 0, 0);
        XSync(display, False);
    }
    _exit(0);
}

} // namespace

bool guardDesktopMode(const char* displayName, int width, int height)
{
    int lifeline[2];
    int report[2];
    // Where no guardian can start, full screen goes on as before, unguarded.
    if (pipe2(lifeline, O_CLOEXEC) != 0) {
        return true;
    }
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(lifeline[0]);
        close(lifeline[1]);
        return true;
    }
    const pid_t guardian = fork();
    if (guardian == 0) {
        runGuardian(displayName, width, height, lifeline[0], report[1]);
    }
    close(lifeline[0]);
    close(report[1]);
    const char answer = guardian > 0 ? readChildReply(report[0]) : '\0';
    close(report[0]);
    if (answer != GUARDING) {
        // The guardian has ended or is about to: it guards nothing.
        if (guardian > 0) {
            waitpid(guardian, nullptr, 0);
        }
        close(lifeline[1]);
        return answer != TAKEN;
    }
    // lifeline[1] stays open, and unused, until the process ends: that end
    // is what the guardian waits for.
    return true;
}
