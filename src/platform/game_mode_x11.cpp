// SPDX-License-Identifier: MIT
// Game mode on X11: Xwayland told from a real X server, and leaving game
// mode on GLUT's connection, found through GLX.
#include <cstring>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "platform/display.h"
#include "platform/game_mode.h"

namespace {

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
    if (XRRQueryExtension(display, &eventBase, &errorBase) == 0) {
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

void leaveGameMode()
{
    // GLUT keeps its connection to itself, but the game-mode context is
    // current, and its display is that connection.
    Display* display = glXGetCurrentDisplay();
    glutLeaveGameMode();
    // GLUT only flushes the switch back. An X server that sees a client
    // hang up before it has read the client's last requests drops them, so
    // a process that ended right after the flush could leave the desktop
    // in the game's mode: wait until the server has answered.
    if (display != nullptr) {
        XSync(display, False);
    }
}
