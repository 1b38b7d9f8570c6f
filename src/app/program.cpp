// SPDX-License-Identifier: MIT
// Kestrabel: an articulated robot arm drawn as white wireframe boxes, its
// ten joints swinging between their limits by the wall clock. It asks at
// start whether to run full screen (640x480 game mode) or in a window.
//
// Keys:
//   a, A  line antialiasing on/off
//   p, P  pause/resume the animation
//   Esc   quit
#include <GL/freeglut.h>

#include "app/app.h"
#include "app/flags.h"
#include "platform/platform.h"

int runProgram(int argc, char** argv)
{
    endOnDisplayFailure();
    startGlut(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    chooseFullScreen();

    if (!fullScreen) {
        openWindow();
    }
    initScene();
    registerCallbacks();
    glutMainLoop();
    return 0;
}
