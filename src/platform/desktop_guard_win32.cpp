// SPDX-License-Identifier: MIT
// On Windows, freeglut switches the display with ChangeDisplaySettings and
// CDS_FULLSCREEN, a temporary change that the system itself undoes when the
// process ends, however it ends; and each process's change is undone on its
// own, so nothing is left to guard.
#include "platform/desktop_guard.h"

bool guardDesktopMode(int /*width*/, int /*height*/)
{
    return true;
}

bool desktopModeGuarded()
{
    return true;
}

// Never said: nothing ends the guard here.
const char* desktopGuardEndReason()
{
    return "the guard of the desktop's video mode ended";
}

int desktopGuardEndDescriptor()
{
    return -1;
}

void forgetDesktopGuard() {}
