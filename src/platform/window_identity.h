// SPDX-License-Identifier: MIT
// How the program's windows introduce themselves to the desktop.
#pragma once

// Names the program, its process and its icon on GLUT's current window, so
// that a window manager or taskbar can show the icon and match the window
// to the desktop entry.
void introduceWindow();
