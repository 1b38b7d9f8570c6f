// SPDX-License-Identifier: MIT
// freeglut for Windows takes the DISPLAY variable, when no -display option
// names one, as the name of a Windows display device. Wine sets DISPLAY,
// and so do X servers for Windows, to an X display's name, which no device
// has: freeglut's CreateDC then fails, it warns on every start, and game
// mode never switches the video mode. So the variable is hidden from it;
// an explicit -display stays GLUT's.
#include <cstdlib>

#include <GL/freeglut.h>

#include "platform/glut_startup.h"

void startGlut(int* argc, char** argv)
{
    _putenv("DISPLAY=");
    glutInit(argc, argv);
}
