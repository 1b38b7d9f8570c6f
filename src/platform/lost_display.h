// SPDX-License-Identifier: MIT
// What the program does when its window system connection goes, one
// implementation per platform.
#pragma once

// Makes the loss of the connection to the display end the process at once
// with status 1 and a message on standard error. Xlib's own handler calls
// exit(), which runs GLUT's exit handler, which talks to the lost display
// again from inside exit().
void endOnLostDisplay();
