// SPDX-License-Identifier: MIT
// Game mode on a page: the canvas at the mode's size in the browser's full
// screen (glut_web.cpp), which changes no video mode and asks for no grab.
#include <GL/freeglut.h>

#include "platform/game_mode.h"

bool gameModeSwitchesVideoMode()
{
    return true; // GLUT's game mode, which the page's GLUT shows full screen
}

const char* enterGameMode()
{
    glutEnterGameMode();
    return nullptr;
}

void leaveGameMode()
{
    glutLeaveGameMode();
}
