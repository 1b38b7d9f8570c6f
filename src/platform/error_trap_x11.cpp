// SPDX-License-Identifier: MIT
#include "platform/error_trap_x11.h"

namespace {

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
    XSync(display, False);
    XSetErrorHandler(previous);
}

bool ErrorTrap::caught()
{
    XSync(display, False);
    return errorCame;
}
