// SPDX-License-Identifier: MIT
#include "platform/x11/randr.h"

#include <X11/extensions/Xrandr.h>

bool randrAtLeast(Display* display, int major, int minor)
{
    int eventBase = 0;
    int errorBase = 0;
    int serverMajor = 0;
    int serverMinor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) != 0 &&
           XRRQueryVersion(display, &serverMajor, &serverMinor) != 0 &&
           serverMajor * 100 + serverMinor >= major * 100 + minor;
}
