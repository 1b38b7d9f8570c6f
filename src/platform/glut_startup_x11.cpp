// SPDX-License-Identifier: MIT
#include <X11/Xlib.h>

#include "platform/glut_startup.h"
#include "platform/window_manager_x11.h"

namespace {

XErrorHandler xlibHandler; // the handler to give back after glutInit

// An error that GLUT's start-up raises and does not check for itself
// changes nothing that GLUT relies on; Xlib's own handler would exit.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/)
{
    return 0;
}

} // namespace

void prepareGlutStartup(const char* displayName)
{
    Display* display = XOpenDisplay(displayName);
    if (display != nullptr) {
        forgetCrashedWindowManager(display, DefaultScreen(display));
        XCloseDisplay(display);
    }
    xlibHandler = XSetErrorHandler(ignoreError);
}

void finishGlutStartup()
{
    XSetErrorHandler(xlibHandler);
}
