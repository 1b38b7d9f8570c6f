// SPDX-License-Identifier: MIT
// What the X server's RandR extension offers.
#pragma once

#include <X11/Xlib.h>

// Whether the server has RandR at the version major.minor or later: an
// older one would refuse the requests that came after.
bool randrAtLeast(Display* display, int major, int minor);
