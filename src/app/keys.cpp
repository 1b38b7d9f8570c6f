// SPDX-License-Identifier: MIT
// The key commands and the way out.
#include <cstdio>
#include <cstdlib>

#include <GL/freeglut.h>

#include "app/app.h"
#include "app/flags.h"
#include "arm/arm.h"

namespace {

constexpr unsigned char KEY_ESCAPE = 27;

} // namespace

void applyAntialiasing()
{
    if (antialiased) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_BLEND);
    }
}

void handleKey(unsigned char key, int /*x*/, int /*y*/)
{
    // No redisplay here: the next animation step asks for the next frame.
    switch (key) {
    case KEY_ESCAPE:
        quitProgram();
    case 'a':
    case 'A':
        antialiased = !antialiased;
        applyAntialiasing();
        break;
    case 'p':
    case 'P':
        paused = !paused;
        break;
    default:
        break;
    }
}

void quitProgram()
{
    if (fullScreen) {
        leaveFullScreen();
    }
    std::printf("\nAuteur: Elvarin Quessadel\nhttps://quessadel.example/\n");
    flushConsole();
    std::exit(1); // the normal exit path, on which GLUT runs its own exit handler
}
