// SPDX-License-Identifier: MIT
// glutInit reads the window manager's check window that the root names. A
// crashed window manager leaves it naming a window that is gone, and Xlib's
// default handler and freeglut's own check each end the program on the failed
// read. During glutInit that failure alone is let pass, and freeglut goes on
// as where no window manager runs.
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

// Ends as freeglut itself would, except on its check of the failed read.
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
