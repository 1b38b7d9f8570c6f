// SPDX-License-Identifier: MIT
// WebGL smooths no lines, and the GL emulation drops the switch for it. So
// the page stands in for it with the canvas drawn at twice its size and
// shown at its own: the lines come out half as wide, their edges blended
// by the browser's scaling. The link sends the program's glEnable and
// glDisable here (--wrap), which pass every call on.
#include <GL/freeglut.h>

extern "C" {

void __real_glEnable(GLenum capability);  // NOLINT(bugprone-reserved-identifier): the linker's name
void __real_glDisable(GLenum capability); // NOLINT(bugprone-reserved-identifier): the linker's name

} // extern "C"

namespace {

bool supersampled;

// Draws the canvas at twice its size, or at its size again, keeping the
// size it is shown at.
void supersample(bool on)
{
    if (on == supersampled) {
        return;
    }
    supersampled = on;
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    glutReshapeWindow(on ? width * 2 : width / 2, on ? height * 2 : height / 2);
}

} // namespace

extern "C" {

void __wrap_glEnable(GLenum capability) // NOLINT(bugprone-reserved-identifier): the linker's name
{
    if (capability == GL_LINE_SMOOTH) {
        supersample(true);
    }
    __real_glEnable(capability);
}

void __wrap_glDisable(GLenum capability) // NOLINT(bugprone-reserved-identifier): the linker's name
{
    if (capability == GL_LINE_SMOOTH) {
        supersample(false);
    }
    __real_glDisable(capability);
}

} // extern "C"
