// SPDX-License-Identifier: MIT
// Leaving game mode on Windows, where the switch back to the desktop's
// mode (ChangeDisplaySettings) is done when GLUT's call returns.
#include <GL/freeglut.h>

#include "platform/game_mode.h"

void leaveGameMode()
{
    glutLeaveGameMode();
}
