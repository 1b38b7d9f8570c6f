// SPDX-License-Identifier: MIT
// freeglut for Windows takes the DISPLAY variable, when no -display option
// names one, as the name of a Windows display device. Wine sets DISPLAY,
// and so do X servers for Windows, to an X display's name, which no device
// has: freeglut's CreateDC then fails, it warns on every start, and game
// mode never switches the video mode. So the variable is hidden from it;
// an explicit -display stays GLUT's.
//
// It also warns when the video mode that game mode asks for cannot be had
// ("Problem with requested mode: 640x480:16@0"), as soon as the program
// asks whether that mode is possible; the program then goes on in its
// window as on X, where nothing is said. That warning is left out, and
// freeglut's others are printed as it prints them.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/freeglut.h>

#include "platform/glut_startup.h"

namespace {

const char* programName;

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

void startGlut(int* argc, char** argv)
{
    programName = argv[0];
    _putenv("DISPLAY=");
    glutInitWarningFunc(printWarning);
    glutInit(argc, argv);
}
