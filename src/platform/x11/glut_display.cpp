// SPDX-License-Identifier: MIT
// freeglut offers no call that gives its X connection before a window is
// current; freeglut 3 exports its display state as fgDisplay, whose first
// member is that connection. enterGameMode checks it against the current
// GLX display once the game-mode window is current.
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
