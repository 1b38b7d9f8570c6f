// SPDX-License-Identifier: MIT
// What the program does when its window system fails it, one
// implementation per platform.
#pragma once

// From GLUT's first request on, makes a lost connection to the display, or
// a request that the display refuses, end the process at once with status
// 1 and a line of the program's own on standard error. Xlib's own handlers
// call exit(), which runs GLUT's exit handler, which talks to the display
// again from inside exit(), and from inside a GL call waits for ever on the
// driver's lock.
void endOnDisplayFailure();
