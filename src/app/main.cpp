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
#include "arm/arm.h"
#include "platform/lost_display.h"
#include "platform/standard_streams.h"
#include "platform/window_identity.h"

int main(int argc, char** argv)
{
    openStandardStreams();
    // Up first, for glutInit takes a while to load the GL driver.
    showFullScreenQuestion(argc, argv);
    glutInit(&argc, argv);
    endOnLostDisplay();
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    chooseFullScreen();

    if (!fullScreen) {
        // Set after glutInit, so this size and place win over -geometry.
        glutInitWindowSize(350, 350);
        glutInitWindowPosition(100, 100);
        glutCreateWindow("Kestrabel (Quessadel Elvarin)");
        introduceWindow();
    }
    initScene();

    glutDisplayFunc(drawScene);
    glutIdleFunc(fullScreen ? stepInGameMode : stepAnimation);
    glutReshapeFunc(setupView);
    glutKeyboardFunc(handleKey);
    glutMainLoop();
    return 0;
}
