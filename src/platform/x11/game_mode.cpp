// SPDX-License-Identifier: MIT
// Game mode on X11. Once freeglut has switched the mode it waits for ever for
// the pointer, so the input is grabbed first, on GLUT's own connection: no
// other client can take it in between, and GLUT's own grabs succeed at once.
#include <chrono>
#include <cstring>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "platform/platform.h"
#include "platform/posix/descriptor.h"
#include "platform/x11/desktop_mode.h"
#include "platform/x11/error_trap.h"
#include "platform/x11/glut_display.h"
#include "platform/x11/randr.h"

namespace {

XF86VidModeModeInfo desktop; // the desktop's mode, noted before game mode
bool desktopNoted;

// How long another client's grab may keep full screen waiting: a menu
// being closed, a drag let go.
constexpr std::chrono::milliseconds INPUT_WAIT{1000};
constexpr std::chrono::milliseconds INPUT_RETRY{50}; // between two tries

// Newer Xwaylands have an extension of that name, and all name their RandR
// outputs XWAYLAND0, XWAYLAND1...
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

// Grabs the pointer and the keyboard on the root, trying again until the
// deadline while another client holds either; returns whether both are
// held. Neither is held when it fails.
bool grabInput(Display* display, Window root)
{
    const Deadline deadline = deadlineAfter(INPUT_WAIT);
    bool pointer = false;
    bool keyboard = false;
    for (;;) {
        pointer = pointer || XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, None, None,
                                          CurrentTime) == GrabSuccess;
        keyboard =
            keyboard || XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (pointer && keyboard) {
            return true;
        }
        if (passed(deadline) || pollUntil(nullptr, 0, deadlineAfter(INPUT_RETRY)) < 0) {
            XUngrabPointer(display, CurrentTime);
            XUngrabKeyboard(display, CurrentTime);
            XSync(display, False);
            return false;
        }
    }
}

} // namespace

bool gameModeSwitchesVideoMode()
{
    Display* display = glutDisplay();
    if (display == nullptr) {
        return true; // enterGameMode refuses, and says why
    }
    const ErrorTrap trap(display); // a server that refuses the look is no Xwayland
    return !isXwayland(display);
}

const char* enterGameMode()
{
    Display* display = glutDisplay();
    if (display == nullptr) {
        return "this GLUT keeps its X connection out of reach";
    }
    const int screen = DefaultScreen(display);
    {
        ErrorTrap trap(display);
        const bool noted = noteDesktopMode(display, screen, desktop);
        desktopNoted = trap.end() == Success && noted;
    }
    if (!grabInput(display, RootWindow(display, screen))) {
        return "another program holds the pointer or the keyboard";
    }
    glutEnterGameMode();
    if (glXGetCurrentDisplay() != display) {
        glutLeaveGameMode();
        return "GLUT's game mode runs on another X connection than the one that took the input";
    }
    return nullptr;
}

void leaveGameMode()
{
    Display* display = glutDisplay();
    // After a change through RandR the server may refuse the mode GLUT goes
    // back to, so the desktop's own is given back too. The trap also waits for
    // the server, where GLUT only flushes: a server drops the last requests of
    // a client that hangs up, and the process may end right after this.
    {
        const ErrorTrap trap(display);
        glutLeaveGameMode();
    }
    if (desktopNoted) {
        giveDesktopModeBack(display, DefaultScreen(display), desktop, glutGameModeGet(GLUT_GAME_MODE_WIDTH),
                            glutGameModeGet(GLUT_GAME_MODE_HEIGHT));
    }
}
