// SPDX-License-Identifier: MIT
// Game mode on Windows, which switches the video mode for real
// (ChangeDisplaySettings), and back when GLUT's call returns.
#include <GL/freeglut.h>

#include "platform/game_mode.h"

bool gameModeSwitchesVideoMode()
{
    return true;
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
