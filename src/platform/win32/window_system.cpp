// SPDX-License-Identifier: MIT
// GLUT on Windows. The system undoes freeglut's CDS_FULLSCREEN mode switch
// however the process ends, so nothing is left to guard; the window system is
// no connection that can go away, and the taskbar groups windows by executable.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/freeglut.h>

#include "platform/platform.h"

namespace {

const char* programName;

// freeglut warns "Problem with requested mode" as soon as the program asks
// whether game mode is possible; the program then opens its window, silently
// as on X. Other warnings are printed as freeglut prints them.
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

// freeglut takes DISPLAY for a display device's name, but Wine and X servers
// for Windows set it to an X display's: CreateDC would fail and game mode
// never switch. An explicit -display stays GLUT's.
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
