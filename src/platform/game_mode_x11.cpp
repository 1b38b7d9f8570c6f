// SPDX-License-Identifier: MIT
// Leaving game mode on X11, found through GLX.
#include <GL/freeglut.h>
#include <GL/glx.h>

#include "platform/game_mode.h"

void leaveGameMode()
{
    // GLUT keeps its connection to itself, but the game-mode context is
    // current, and its display is that connection.
    Display* display = glXGetCurrentDisplay();
    glutLeaveGameMode();
    // GLUT only flushes the switch back. An X server that sees a client
    // hang up before it has read the client's last requests drops them, so
    // a process that ended right after the flush could leave the desktop
    // in the game's mode: wait until the server has answered.
    if (display != nullptr) {
        XSync(display, False);
    }
}
