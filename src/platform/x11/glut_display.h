// SPDX-License-Identifier: MIT
// GLUT's own X connection, on which full screen takes its input and notes
// the desktop's mode before GLUT has made any window.
#pragma once

#include <X11/Xlib.h>

// GLUT's connection once glutInit has opened it, or null where this GLUT
// keeps it out of reach.
Display* glutDisplay();
