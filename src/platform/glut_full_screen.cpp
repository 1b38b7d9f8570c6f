// SPDX-License-Identifier: MIT
// Full screen where GLUT's game mode is all of it: Windows undoes a process's
// CDS_FULLSCREEN display settings however it ends, and a page's full screen is
// the browser's to end. Neither has outside signals to catch.
#include <cstdlib>

#include <GL/freeglut.h>

#include "platform/platform.h"

bool gameModeSwitchesVideoMode()
{
    return true;
}

const char* enterGameMode()
{
    glutEnterGameMode();
    return nullptr;
}

void leaveGameMode()
{
    glutLeaveGameMode();
}

bool guardDesktopMode(int /*width*/, int /*height*/)
{
    return true;
}

int desktopGuardEndDescriptor()
{
    return -1;
}

void forgetDesktopGuard() {}

void catchEndingSignals(int /*guardEnd*/) {}

void releaseEndingSignals() {}

int caughtEndingSignal()
{
    return 0;
}

// Never called, as no signal is caught.
void endBySignal(int signalNumber)
{
    std::_Exit(128 + signalNumber);
}

void catchStopSignals() {}

void releaseStopSignals() {}

int caughtStopSignal()
{
    return 0;
}

void stopBySignal(int /*signalNumber*/) {}
