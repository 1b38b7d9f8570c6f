// SPDX-License-Identifier: MIT
// X errors: kept for requests that may fail, or, in a forked child, its end.
#pragma once

#include <X11/Xlib.h>

// In a forked child, any X error or lost connection ends it with _exit(1):
// Xlib's default handlers call exit(), which runs the program's handlers,
// freeglut's among them.
void endChildOnXFailure();

// While it is open, the errors of its display's requests are kept instead of
// ending the process; other displays' go to the handler before. Xlib's
// handler is process-wide, so a second open trap is a fault, and aborts.
class ErrorTrap {
public:
    // Waits first for the requests made before, whose errors are not its own.
    explicit ErrorTrap(Display* trapped);
    ~ErrorTrap();

    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the requests made so far and closes the trap: the first
    // error's code, or Success.
    int end();

private:
    Display* display;
    bool ended = false;
    int firstErrorCode = Success;
};
