// SPDX-License-Identifier: MIT
// Leaving GLUT's game mode, one implementation per platform.
#pragma once

// Leaves game mode, which gives the display the desktop's video mode back,
// and returns once the display has done so: the process may end at once
// afterwards, by a signal or _Exit, and the desktop still gets its mode.
void leaveGameMode();
