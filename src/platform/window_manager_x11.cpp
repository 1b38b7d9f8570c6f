// SPDX-License-Identifier: MIT
#include "platform/window_manager_x11.h"

#include <X11/Xatom.h>

namespace {

const char* const CHECK = "_NET_SUPPORTING_WM_CHECK";

bool errorTrapped; // an X error came while a property was read

int recordError(Display* /*display*/, XErrorEvent* /*error*/)
{
    errorTrapped = true;
    return 0;
}

// The window that the property on window names, or None; a window that no
// longer exists names none, and sets gone when asked.
Window windowProperty(Display* display, Window window, const char* property, bool* gone = nullptr)
{
    XSync(display, False);
    errorTrapped = false;
    const auto previous = XSetErrorHandler(recordError);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1, False, XA_WINDOW, &type, &format,
                       &count, &remaining, &data);
    XSync(display, False);
    XSetErrorHandler(previous);
    Window named = None;
    if (!errorTrapped && data != nullptr && count == 1 && format == 32) {
        named = *reinterpret_cast<const Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (gone != nullptr) {
        *gone = errorTrapped;
    }
    return named;
}

// Whether the check window that the root names no longer exists.
bool checkWindowGone(Display* display, Window root)
{
    const Window checkWindow = windowProperty(display, root, CHECK);
    bool gone = false;
    if (checkWindow != None) {
        windowProperty(display, checkWindow, CHECK, &gone);
    }
    return gone;
}

} // namespace

bool windowManagerRuns(Display* display, int screen)
{
    const Window checkWindow = windowProperty(display, RootWindow(display, screen), CHECK);
    return checkWindow != None && windowProperty(display, checkWindow, CHECK) == checkWindow;
}

bool windowManagerSupports(Display* display, int screen, const char* hint)
{
    if (!windowManagerRuns(display, screen)) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, RootWindow(display, screen), XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096,
                       False, XA_ATOM, &type, &format, &count, &remaining, &data);
    bool supported = false;
    if (data != nullptr) {
        const Atom wanted = XInternAtom(display, hint, False);
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && format == 32; ++i) {
            supported = supported || atoms[i] == wanted;
        }
        XFree(data);
    }
    return supported;
}

void forgetCrashedWindowManager(Display* display, int screen)
{
    const Window root = RootWindow(display, screen);
    if (!checkWindowGone(display, root)) {
        return;
    }
    // Looked at again with the server grabbed, so that a window manager
    // starting meanwhile keeps the property it has just set.
    XGrabServer(display);
    if (checkWindowGone(display, root)) {
        XDeleteProperty(display, root, XInternAtom(display, CHECK, False));
    }
    XUngrabServer(display);
    XSync(display, False);
}
