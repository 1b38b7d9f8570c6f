// SPDX-License-Identifier: MIT
// Identity of GLUT's windows on X11, found through GLX.
#include <GL/glx.h>

#include "platform/platform.h"
#include "platform/x11/window_identity.h"

void introduceWindow()
{
    // GLUT keeps its X window to itself, but the current GLX drawable is it.
    Display* display = glXGetCurrentDisplay();
    introduceXWindow(display, glXGetCurrentDrawable());
    XFlush(display);
}
