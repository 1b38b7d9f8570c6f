// SPDX-License-Identifier: MIT
// Making GLUT's start-up safe from what other clients left on the display,
// one implementation per platform.
#pragma once

// Called just before glutInit: repairs what would make GLUT's start-up end
// the program, a window manager's check window left behind by a crash. On
// X11 the display is the one named by displayName, or DISPLAY's when it is
// null; elsewhere it is unused.
void prepareGlutStartup(const char* displayName);
