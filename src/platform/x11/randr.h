// SPDX-License-Identifier: MIT
// The server's RandR version.
#pragma once

#include <X11/Xlib.h>

// An older RandR refuses the requests that came after.
bool randrAtLeast(Display* display, int major, int minor);
