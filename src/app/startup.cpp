// SPDX-License-Identifier: MIT
// One-time preparation of the console and the scene.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <GL/freeglut.h>

#include "app/app.h"
#include "app/flags.h"
#include "arm/arm.h"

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
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(name)));
}

} // namespace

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

    lastTime = glutGet(GLUT_ELAPSED_TIME);
    resetJoints();
    glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
    glShadeModel(GL_FLAT);
}
