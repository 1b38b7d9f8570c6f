// SPDX-License-Identifier: MIT
#include "platform/x11/error_trap.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// The open trap's display, or nullptr; the handler it replaced; the code
// of the first error of its display.
Display* trappedDisplay;
XErrorHandler handlerBefore;
int keptErrorCode;

int keepFirstError(Display* display, XErrorEvent* error)
{
    if (display != trappedDisplay) {
        return handlerBefore(display, error);
    }
    if (keptErrorCode == Success) {
        keptErrorCode = error->error_code;
    }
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
    if (trappedDisplay != nullptr) {
        std::fputs("kestrabel: an X error trap was opened while another was open\n", stderr);
        std::abort();
    }
    XSync(trapped, False);
    trappedDisplay = trapped;
    keptErrorCode = Success;
    handlerBefore = XSetErrorHandler(keepFirstError);
}

ErrorTrap::~ErrorTrap()
{
    end();
}

int ErrorTrap::end()
{
    if (!ended) {
        XSync(display, False);
        XSetErrorHandler(handlerBefore);
        trappedDisplay = nullptr;
        firstErrorCode = keptErrorCode;
        ended = true;
    }
    return firstErrorCode;
}
