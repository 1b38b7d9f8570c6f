// SPDX-License-Identifier: MIT
// GLUT's start-up made safe from what the environment holds for it, one
// implementation per platform.
#pragma once

// glutInit: on X11 where a window manager has died, its check window gone
// (GLUT would end the program); on Windows with an X display's name in
// DISPLAY hidden from freeglut.
void startGlut(int* argc, char** argv);
