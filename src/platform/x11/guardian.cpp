// SPDX-License-Identifier: MIT
// The guardian's process: on a connection of its own it claims full screen
// with an X selection, waits for the end of a pipe whose writing end only the
// program holds, and then gives the desktop its video mode back
// (docs/design.md, "Full screen").
#include "platform/x11/guardian.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

#include "platform/platform.h"
#include "platform/x11/desktop_mode.h"
#include "platform/x11/error_trap.h"

namespace {

enum class Claim { MADE, ANOTHERS, UNKNOWN };

// Xlib reports a failed read of the owner (BadAlloc among others) as no owner,
// so a claim read back as no one's is unknown, not another's.
Claim takeFullScreen(Display* display, int screen)
{
    char name[48];
    std::snprintf(name, sizeof name, "KESTRABEL_FULL_SCREEN_S%d", screen);
    const Atom selection = XInternAtom(display, name, False);
    const Window owner = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, 0, 0);
    // Grabbed, so that no other instance looks between this one's look and its claim.
    XGrabServer(display);
    const bool free = XGetSelectionOwner(display, selection) == None;
    if (free) {
        XSetSelectionOwner(display, selection, owner, CurrentTime);
    }
    XUngrabServer(display);
    if (!free) {
        return Claim::ANOTHERS;
    }
    const Window claimed = XGetSelectionOwner(display, selection);
    return claimed == owner ? Claim::MADE : claimed == None ? Claim::UNKNOWN : Claim::ANOTHERS;
}

// False when the wait itself failed.
bool waitForProgramEnd(int lifelineEnd)
{
    for (;;) {
        char byte = 0;
        const ssize_t got = read(lifelineEnd, &byte, 1);
        if (got == 0) {
            return true;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool connectionLost; // the guardian's connection failed while it gave the mode back

void ignoreLostConnection(Display* /*display*/, void* /*data*/)
{
    connectionLost = true;
}

int goOnAfterLostConnection(Display* /*display*/)
{
    return 0; // then ignoreLostConnection, instead of the end of the process
}

// For errors no trap catches, on requests whose failure does not stop the
// restore, such as a trap's own wait for the server.
int goOnAfterError(Display* /*display*/, XErrorEvent* /*error*/)
{
    return 0;
}

// Tries again on a new connection when the first one fails.
void giveBack(Display* display, const XF86VidModeModeInfo& desktop, const GuardedMode& guard)
{
    XSetErrorHandler(goOnAfterError);
    XSetIOErrorHandler(goOnAfterLostConnection);
    XSetIOErrorExitHandler(display, ignoreLostConnection, nullptr);
    if (giveDesktopModeBack(display, DefaultScreen(display), desktop, guard.width, guard.height) && !connectionLost) {
        return;
    }
    Display* again = XOpenDisplay(usedDisplay());
    if (again != nullptr) {
        XSetIOErrorExitHandler(again, ignoreLostConnection, nullptr);
        connectionLost = false;
        if (giveDesktopModeBack(again, DefaultScreen(again), desktop, guard.width, guard.height) && !connectionLost) {
            return;
        }
    }
    std::fprintf(stderr, "kestrabel: could not give the desktop its video mode back (%dx%d)\n", desktop.hdisplay,
                 desktop.vdisplay);
}

} // namespace

void runGuardian(int reply, void* context)
{
    const GuardedMode& guard = *static_cast<const GuardedMode*>(context);
    endChildOnXFailure();
    setsid(); // out of the terminal's reach: Ctrl+C and hangups go to the program alone
    Display* display = XOpenDisplay(usedDisplay());
    int eventBase = 0;
    int errorBase = 0;
    XF86VidModeModeInfo desktop{};
    if (display == nullptr || XF86VidModeQueryExtension(display, &eventBase, &errorBase) == 0 ||
        !noteDesktopMode(display, DefaultScreen(display), desktop)) {
        _exit(1);
    }

    const Claim claim = takeFullScreen(display, DefaultScreen(display));
    if (claim == Claim::UNKNOWN) {
        _exit(1); // the program says that the guard did not start
    }
    const char answer = claim == Claim::MADE ? GUARDING : TAKEN;
    if (write(reply, &answer, 1) != 1 || answer != GUARDING) {
        _exit(0);
    }
    // The reply pipe stays open until this process ends, which tells the program.

    if (!waitForProgramEnd(guard.lifeline)) {
        _exit(1); // the program sees the guard end and restores the mode itself
    }
    giveBack(display, desktop, guard);
    _exit(0);
}
