// SPDX-License-Identifier: MIT
// What the X11 platform code reads of the window manager: whether one runs,
// what it supports, and what a crashed one left behind.
#pragma once

#include <X11/Xlib.h>

// Whether a window manager runs on the screen: the root's check window
// names itself too. A crashed one leaves the root naming a window that is
// gone.
bool windowManagerRuns(Display* display, int screen);

// Whether the running window manager lists the named atom among the hints
// it supports (_NET_SUPPORTED).
bool windowManagerSupports(Display* display, int screen, const char* hint);

// Deletes the root's check property where the window it names is gone, as
// a window manager that crashed leaves it: GLUT's start-up reads that
// window and ends the program on the error. A window manager that starts
// later sets the property anew.
void forgetCrashedWindowManager(Display* display, int screen);
