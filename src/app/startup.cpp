// SPDX-License-Identifier: MIT
// Preparation of the console, the window and the scene.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <GL/freeglut.h>

#include "app/app.h"
#include "app/flags.h"
#include "arm/arm.h"
#include "platform/platform.h"

bool fullScreen;
bool antialiased;

void flushConsole()
{
    static bool reported; // a failed write, once told
    if (std::fflush(stdout) != 0 && !reported) {
        reported = true;
        std::fprintf(stderr, "kestrabel: cannot write to standard output: %s\n", std::strerror(errno));
    }
}

namespace {

void printDriverString(GLenum name)
{
    // A driver without a current context would give none.
    const GLubyte* value = glGetString(name);
    std::printf("%s\n", value != nullptr ? reinterpret_cast<const char*>(value) : "");
}

} // namespace

void openWindow()
{
    // Set after glutInit, so this size and place win over -geometry.
    glutInitWindowSize(350, 350);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("Kestrabel (Quessadel Elvarin)");
    introduceWindow();
}

void initScene()
{
    printDriverString(GL_VENDOR);
    printDriverString(GL_RENDERER);
    printDriverString(GL_VERSION);
    std::printf("\nTouches :\n");
    std::printf("\ta - Activation/Arret de l'antialiasing\n");
    std::printf("\tp - Mode pause\n");
    std::printf("\tESC - Quitter\n");
    flushConsole();

    resetScene(glutGet(GLUT_ELAPSED_TIME));
    setDrawingState();
}

void resetScene(std::int32_t now)
{
    lastTime = now;
    resetJoints();
    paused = false;
    antialiased = false;
}

void setDrawingState()
{
    glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
    glShadeModel(GL_FLAT);
}

void registerCallbacks()
{
    const Surface shown = shownSurface();
    glutDisplayFunc(drawScene);
    glutIdleFunc(shown == Surface::GAME_MODE ? stepInGameMode : stepAnimation);
    glutReshapeFunc(shown == Surface::FULL_SCREEN_WINDOW ? setupFullScreenView : setupView);
    glutKeyboardFunc(handleKey);
}
