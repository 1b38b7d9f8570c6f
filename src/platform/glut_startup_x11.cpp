// SPDX-License-Identifier: MIT
// glutInit reads the window that the root names as the window manager's
// check window, and a read that fails ends the program, by Xlib's default
// error handler or, with another handler, by freeglut's own check of the
// result. So the cause is removed instead, on a connection of our own.
#include <X11/Xlib.h>

#include "platform/display.h"
#include "platform/glut_startup.h"
#include "platform/window_manager_x11.h"

void prepareGlutStartup()
{
    Display* display = XOpenDisplay(usedDisplay());
    if (display != nullptr) {
        forgetCrashedWindowManager(display, DefaultScreen(display));
        XCloseDisplay(display);
    }
}
