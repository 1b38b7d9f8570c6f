// SPDX-License-Identifier: MIT
// freeglut has no call that gives its X connection before a window is current,
// but freeglut 3 exports fgDisplay, whose first member is it. enterGameMode
// checks it against GLX's once the game-mode window is current.
#include <dlfcn.h>

#include <GL/freeglut.h>

#include "platform/x11/glut_display.h"

namespace {

constexpr int FIRST_FREEGLUT_3 = 30000;
constexpr int FIRST_FREEGLUT_4 = 40000;

} // namespace

Display* glutDisplay()
{
    const int version = glutGet(GLUT_VERSION);
    if (version < FIRST_FREEGLUT_3 || version >= FIRST_FREEGLUT_4) {
        return nullptr;
    }
    const auto* const displayState = static_cast<Display* const*>(dlsym(RTLD_DEFAULT, "fgDisplay"));
    return displayState != nullptr ? *displayState : nullptr;
}
