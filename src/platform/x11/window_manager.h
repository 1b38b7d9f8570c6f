// SPDX-License-Identifier: MIT
// What the X11 platform code reads of the window manager: whether one runs,
// and what it supports.
#pragma once

#include <X11/Xlib.h>

// Whether a window manager runs on the screen: the root's check window
// names itself too. A crashed one leaves the root naming a window that is
// gone.
bool windowManagerRuns(Display* display, int screen);

// Whether the running window manager lists the named atom among the hints
// it supports (_NET_SUPPORTED).
bool windowManagerSupports(Display* display, int screen, const char* hint);
