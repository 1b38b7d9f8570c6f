// SPDX-License-Identifier: MIT
// A failed X connection ends the process with _exit: the guardian of the
// desktop's video mode, if any, gives the mode back as the process ends.
#include <cstdio>

#include <unistd.h>

#include <X11/Xlib.h>

#include "platform/platform.h"

namespace {

constexpr unsigned char FIRST_EXTENSION_REQUEST = 128;

int endOnLostConnection(Display* display)
{
    std::fprintf(stderr, "kestrabel: lost the connection to the X server %s\n", DisplayString(display));
    _exit(1);
}

// Names the error and the request from Xlib's local tables, as its own report
// does, without a request to the server.
int endOnRefusal(Display* display, XErrorEvent* error)
{
    char what[128];
    XGetErrorText(display, error->error_code, what, sizeof what);
    char request[64];
    if (error->request_code < FIRST_EXTENSION_REQUEST) {
        char number[8];
        std::snprintf(number, sizeof number, "%u", error->request_code);
        XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
    } else {
        std::snprintf(request, sizeof request, "extension request %u.%u", error->request_code, error->minor_code);
    }
    std::fprintf(stderr, "kestrabel: the X server %s refused a request (%s): %s\n", DisplayString(display), request,
                 what);
    _exit(1);
}

} // namespace

void endOnDisplayFailure()
{
    XSetIOErrorHandler(endOnLostConnection);
    XSetErrorHandler(endOnRefusal);
}
