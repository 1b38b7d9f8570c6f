// SPDX-License-Identifier: MIT
// GLUT's start on a page, where nothing around it can end it.
#include <GL/freeglut.h>

#include "platform/glut_startup.h"

void startGlut(int* argc, char** argv)
{
    glutInit(argc, argv);
}
