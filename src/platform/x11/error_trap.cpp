// SPDX-License-Identifier: MIT
#include "platform/x11/error_trap.h"

#include <unistd.h>

namespace {

bool errorCame;

int recordError(Display* /*display*/, XErrorEvent* /*error*/)
{
    errorCame = true;
    return 0;
}

int endChildOnIoError(Display* /*display*/)
{
    _exit(1);
}

int endChildOnError(Display* /*display*/, XErrorEvent* /*error*/)
{
    _exit(1);
}

} // namespace

void endChildOnXFailure()
{
    XSetIOErrorHandler(endChildOnIoError);
    XSetErrorHandler(endChildOnError);
}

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
