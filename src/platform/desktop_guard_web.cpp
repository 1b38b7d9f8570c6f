// SPDX-License-Identifier: MIT
// A page never switches the screen's video mode: its full screen is the
// browser's, which the browser ends itself, on the user's Esc among other
// ways, or refuses. What stands for the guard of the desktop's mode is that
// full screen: once it has ended, the program goes on in the window, as it
// does where a guard ends.
#include "platform/desktop_guard.h"
#include "platform/glut_web.h"

bool guardDesktopMode(int /*width*/, int /*height*/)
{
    return true;
}

bool desktopModeGuarded()
{
    return !canvasFullScreenEnded();
}

const char* desktopGuardEndReason()
{
    return "the browser's full screen ended";
}

int desktopGuardEndDescriptor()
{
    return -1;
}

void forgetDesktopGuard() {}
