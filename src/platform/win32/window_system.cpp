// SPDX-License-Identifier: MIT
// GLUT on Windows. freeglut switches the video mode for real with
// ChangeDisplaySettings and CDS_FULLSCREEN, a change that the system itself
// undoes when the process ends, however it ends, each process's on its own:
// nothing is left to guard. The window system is no connection that can go
// away, and Windows groups a window in the taskbar by the executable that
// made it.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/freeglut.h>

#include "platform/platform.h"

namespace {

const char* programName;

// freeglut warns that the mode game mode asks for cannot be had ("Problem
// with requested mode: 640x480:16@0") as soon as the program asks whether
// it is possible; the program then goes on in its window as on X, where
// nothing is said. Its other warnings are printed as freeglut prints them.
void printWarning(const char* format, va_list arguments)
{
    if (std::strstr(format, "Problem with requested mode") != nullptr) {
        return;
    }
    std::fprintf(stderr, "freeglut (%s): ", programName);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
}

} // namespace

// freeglut takes DISPLAY, when no -display option names one, for a Windows
// display device's name. Wine and X servers for Windows set it to an X
// display's, which no device has: CreateDC would fail, freeglut would warn
// on every start, and game mode would never switch. An explicit -display
// stays GLUT's.
void startGlut(int* argc, char** argv)
{
    programName = argv[0];
    _putenv("DISPLAY=");
    glutInitWarningFunc(printWarning);
    glutInit(argc, argv);
}

void endOnDisplayFailure() {}

void introduceWindow() {}

bool desktopModeGuarded()
{
    return true;
}

// Never said: nothing ends the guard here.
const char* desktopGuardEndReason()
{
    return "the guard of the desktop's video mode ended";
}
