// SPDX-License-Identifier: MIT
// glutInit reads the window that the root names as the window manager's
// check window. A window manager that crashed leaves the root naming a
// window that is gone, and one that dies during the start-up can leave it
// so between any two of GLUT's requests: the read then fails, and Xlib's
// default error handler and freeglut's own check of the result each end
// the program. So during glutInit that failure, and only that, is let
// pass: freeglut then goes on as where no window manager runs. Any other
// error ends the program as it did.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "platform/platform.h"

namespace {

int (*xlibErrorHandler)(Display*, XErrorEvent*);
bool windowGone; // the last X error was a property read of a window that is gone
const char* programName;

int passGoneWindowRead(Display* display, XErrorEvent* error)
{
    windowGone = error->error_code == BadWindow && error->request_code == X_GetProperty;
    return windowGone ? 0 : xlibErrorHandler(display, error);
}

// freeglut's error, ended as freeglut itself ends it, except its check of
// the failed read.
void endUnlessWindowGone(const char* format, va_list arguments)
{
    if (windowGone) {
        windowGone = false;
        return;
    }
    std::fprintf(stderr, "freeglut (%s): ", programName);
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

} // namespace

void startGlut(int* argc, char** argv)
{
    programName = argv[0];
    xlibErrorHandler = XSetErrorHandler(passGoneWindowRead);
    glutInitErrorFunc(endUnlessWindowGone);
    glutInit(argc, argv);
    glutInitErrorFunc(nullptr);
    XSetErrorHandler(xlibErrorHandler);
}
