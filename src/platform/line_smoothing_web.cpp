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

// The size the canvas was drawn at for smoothing, while it still has it;
// a window opened since has its own.
int smoothedWidth;
int smoothedHeight;

// Draws the canvas at twice its size, or at its size again, keeping the
// size it is shown at.
void supersample(bool on)
{
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    const bool doubled = width == smoothedWidth && height == smoothedHeight;
    if (on && !doubled) {
        smoothedWidth = width * 2;
        smoothedHeight = height * 2;
        glutReshapeWindow(smoothedWidth, smoothedHeight);
    } else if (!on && doubled) {
        smoothedWidth = 0;
        smoothedHeight = 0;
        glutReshapeWindow(width / 2, height / 2);
    }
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
