// SPDX-License-Identifier: MIT
#include "platform/x11/window_manager.h"

#include <X11/Xatom.h>

#include "platform/x11/error_trap.h"

namespace {

const char* const CHECK = "_NET_SUPPORTING_WM_CHECK";

// Up to most 32-bit items of one type; none when the property is missing, of
// another type or format, or the window is gone.
struct Property {
    Property(Display* display, Window window, const char* name, Atom type, long most)
    {
        ErrorTrap trap(display); // a window gone must not end the process
        Atom actualType = None;
        int format = 0;
        unsigned long remaining = 0;
        XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, most, False, type, &actualType,
                           &format, &count, &remaining, &data);
        if (trap.end() != Success || format != 32) {
            count = 0;
        }
    }

    ~Property()
    {
        if (data != nullptr) {
            XFree(data);
        }
    }

    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    // Format-32 items come as longs, whatever their type.
    [[nodiscard]] unsigned long item(unsigned long i) const { return reinterpret_cast<const unsigned long*>(data)[i]; }

    unsigned char* data = nullptr;
    unsigned long count = 0;
};

Window windowProperty(Display* display, Window window, const char* name)
{
    const Property property(display, window, name, XA_WINDOW, 1);
    return property.count == 1 ? property.item(0) : None;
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
    const Property supported(display, RootWindow(display, screen), "_NET_SUPPORTED", XA_ATOM, 4096);
    const Atom wanted = XInternAtom(display, hint, False);
    for (unsigned long i = 0; i < supported.count; ++i) {
        if (supported.item(i) == wanted) {
            return true;
        }
    }
    return false;
}
