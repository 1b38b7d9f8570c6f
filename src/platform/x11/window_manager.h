// SPDX-License-Identifier: MIT
// Whether a window manager runs, and what it supports.
#pragma once

#include <X11/Xlib.h>

// The root's check window must name itself too: a crashed window manager
// leaves the root naming a window that is gone.
bool windowManagerRuns(Display* display, int screen);

// Whether _NET_SUPPORTED lists the hint.
bool windowManagerSupports(Display* display, int screen, const char* hint);
