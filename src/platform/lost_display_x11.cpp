// SPDX-License-Identifier: MIT
#include <cstdio>

#include <unistd.h>

#include <X11/Xlib.h>

#include "platform/lost_display.h"

namespace {

// Installs a process-wide Xlib handler that names the lost display on standard error, then
// bypasses exit handlers through _exit.
int endAtOnce(Display* display)
{
    std::fprintf(stderr, "kestrabel: lost the connection to the X server %s\n", DisplayString(display));
    _exit(1);
}

} // namespace

void endOnLostDisplay()
{
    XSetIOErrorHandler(endAtOnce);
}
