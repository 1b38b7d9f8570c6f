// SPDX-License-Identifier: MIT
#include "platform/error_trap_x11.h"

namespace {

// Shared by all traps, as Xlib passes the handler no context; each new trap clears it.
bool errorCame;

int recordError(Display* /*display*/, XErrorEvent* /*error*/)
{
    errorCame = true;
    return 0;
}

} // namespace

ErrorTrap::ErrorTrap(Display* trapped) : display(trapped)
{
    XSync(trapped, False);
    errorCame = false;
    previous = XSetErrorHandler(recordError);
}

ErrorTrap::~ErrorTrap()
{
    end();
}

bool ErrorTrap::caught()
{
    end();
    return errorCame;
}

void ErrorTrap::end()
{
    if (!ended) {
        XSync(display, False);
        XSetErrorHandler(previous);
        ended = true;
    }
}
