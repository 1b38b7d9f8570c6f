// SPDX-License-Identifier: MIT
// Class, process and icon of an X window.
#include <climits>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "platform/x11/icon.h"
#include "platform/x11/window_identity.h"

void introduceXWindow(Display* display, Window window)
{
    char resName[] = "kestrabel";
    char resClass[] = "Kestrabel";
    XClassHint classHint{resName, resClass};
    XSetClassHint(display, window, &classHint);

    // A process ID means something only together with the host it runs on.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        char* hostName = host;
        XTextProperty machine;
        if (XStringListToTextProperty(&hostName, 1, &machine) != 0) {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
        }
        const long pid = getpid();
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }

    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(KESTRABEL_ICON), static_cast<int>(KESTRABEL_ICON_LENGTH));
}
