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
// kept instead of going to the process's handler, which would end the
// process; those of other displays still go to that handler. Xlib's
// handler is the process's: a second trap while one is open ends the
// process, as a fault of the code.
class ErrorTrap {
public:
    // Waits for the requests made before, whose errors are not this trap's.
    explicit ErrorTrap(Display* trapped);
    ~ErrorTrap();

    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the requests made so far, and ends the trap: the code of
    // the first error among them, Success when none failed.
    int end();

private:
    Display* display;
    bool ended = false;
    int firstErrorCode = Success;
};
