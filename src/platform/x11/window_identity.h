// SPDX-License-Identifier: MIT
// The X11 side of window identity, shared with the question box.
#pragma once

#include <X11/Xlib.h>

// Sets WM_CLASS to ("kestrabel", "Kestrabel"), the class the desktop entry
// names, _NET_WM_PID with WM_CLIENT_MACHINE, and _NET_WM_ICON.
void introduceXWindow(Display* display, Window window);
