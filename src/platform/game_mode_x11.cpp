// SPDX-License-Identifier: MIT
// Game mode on X11: Xwayland told from a real X server, and leaving game
// mode on GLUT's connection, found through GLX.
#include <chrono>
#include <cstring>
#include <thread>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "platform/desktop_guard_x11.h"
#include "platform/desktop_mode_x11.h"
#include "platform/display.h"
#include "platform/error_trap_x11.h"
#include "platform/game_mode.h"
#include "platform/randr_x11.h"

namespace {

XF86VidModeModeInfo desktop; // the desktop's mode, noted before game mode
bool desktopNoted;

// How long full screen may wait for the keyboard, from the call on.
constexpr std::chrono::milliseconds KEYBOARD_WAIT{1000};

// Whether GLUT's game-mode window has the keyboard, or gets it before the
// deadline: GLUT tries once, and goes on without it.
bool keyboardHeld(Display* display, Window window, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // As GLUT grabs it: asked again by the same client, the grab stays.
        if (XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Whether the server is Xwayland: newer ones have an extension of that
// name, and all name their RandR outputs XWAYLAND0, XWAYLAND1...
bool isXwayland(Display* display)
{
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (XQueryExtension(display, "XWAYLAND", &opcode, &eventBase, &errorBase) != 0) {
        return true;
    }
    if (!randrAtLeast(display, 1, 3)) { // which lists the resources without probing
        return false;
    }
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (resources == nullptr) {
        return false;
    }
    bool named = false;
    for (int i = 0; i < resources->noutput && !named; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (output != nullptr) {
            named = std::strncmp(output->name, "XWAYLAND", std::strlen("XWAYLAND")) == 0;
            XRRFreeOutputInfo(output);
        }
    }
    XRRFreeScreenResources(resources);
    return named;
}

} // namespace

bool gameModeSwitchesVideoMode()
{
    Display* display = XOpenDisplay(usedDisplay());
    if (display == nullptr) {
        return true; // GLUT and the guard, which open it too, decide as on any server
    }
    const bool emulated = isXwayland(display);
    XCloseDisplay(display);
    return !emulated;
}

bool enterGameMode()
{
    Display* display = XOpenDisplay(usedDisplay());
    desktopNoted = display != nullptr && noteDesktopMode(display, DefaultScreen(display), desktop);
    if (display != nullptr) {
        XCloseDisplay(display);
    }
    const auto deadline = std::chrono::steady_clock::now() + KEYBOARD_WAIT;
    // GLUT waits for the pointer without end, unless the guardian ends
    // the wait; its window then goes, and GLUT's calls on it fail.
    bool failed = false;
    tellGuardEnteringGameMode();
    {
        ErrorTrap trap(nullptr); // GLUT's connection, found once the context is current
        glutEnterGameMode();
        trap.watch(glXGetCurrentDisplay());
        failed = trap.caught();
    }
    tellGuardEnteredGameMode();
    display = glXGetCurrentDisplay();
    if (failed || display == nullptr || !keyboardHeld(display, glXGetCurrentDrawable(), deadline)) {
        leaveGameMode();
        return false;
    }
    return true;
}

void leaveGameMode()
{
    // GLUT keeps its connection to itself, but the game-mode context is
    // current, and its display is that connection.
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        glutLeaveGameMode();
        return;
    }
    // GLUT switches back to the mode that XFree86-VidMode reported, which
    // after a change through RandR the server may refuse, and Xlib's
    // handler would then end the process: the refusal is caught, and the
    // desktop's own mode given back. The trap waits until the server has
    // answered, as GLUT only flushes: a server that sees a client hang up
    // before it has read the client's last requests drops them, and a
    // process may end right after this, by a signal or _Exit.
    {
        const ErrorTrap trap(display);
        glutLeaveGameMode();
    }
    if (desktopNoted) {
        giveDesktopModeBack(display, DefaultScreen(display), desktop, glutGameModeGet(GLUT_GAME_MODE_WIDTH),
                            glutGameModeGet(GLUT_GAME_MODE_HEIGHT));
    }
}
