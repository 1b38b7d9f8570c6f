// SPDX-License-Identifier: MIT
// What the X11 code does with X errors: collected instead of handled, for
// requests that may fail; or, in a forked child, the end of the child.
#pragma once

#include <X11/Xlib.h>

// In a forked child: any X error or lost connection ends it with _exit(1).
// Xlib's default handlers call exit(), whose handlers are the program's,
// freeglut's among them.
void endChildOnXFailure();

// While it lives, the X errors of the requests made on its display are
// collected instead of going to the process's handler, which would end
// the process. Xlib's handler is the process's: one trap at a time.
class ErrorTrap {
public:
    // Waits for the requests made before, whose errors are not this trap's.
    explicit ErrorTrap(Display* trapped);
    ~ErrorTrap();

    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the requests made so far, and ends the trap: whether any
    // of them failed.
    bool caught();

private:
    void end();

    Display* display;
    int (*previous)(Display*, XErrorEvent*);
    bool ended = false;
};
