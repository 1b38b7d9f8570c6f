// SPDX-License-Identifier: MIT
// GLUT's own X connection, on which full screen takes the input before GLUT
// has made a window.
#pragma once

#include <X11/Xlib.h>

// Null where this GLUT keeps it out of reach.
Display* glutDisplay();
