// SPDX-License-Identifier: MIT
// Making GLUT's start-up safe from what the environment holds for it,
// one implementation per platform.
#pragma once

// Called just before glutInit: on X11, repairs what would make GLUT's
// start-up end the program, a window manager's check window left behind by
// a crash; on Windows, hides an X display's name in DISPLAY from freeglut.
void prepareGlutStartup();
