// SPDX-License-Identifier: MIT
// freeglut for Windows warns on standard error when the video mode that
// game mode asks for cannot be had ("The graphics mode is not supported.
// Problem with requested mode: 640x480:16@0"), as soon as the program asks
// whether that mode is possible. The program then goes on in its window,
// as it does on X, where nothing is said: so that warning is left out, and
// freeglut's others are printed as it prints them.
//
// The filter is set as the executable loads, before main: freeglut keeps
// it through glutInit, and no start-up code needs to know of it.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <GL/freeglut.h>

namespace {

void printWarning(const char* format, va_list arguments)
{
    if (std::strstr(format, "Problem with requested mode") != nullptr) {
        return;
    }
    std::fputs("freeglut (kestrabel): ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
}

[[gnu::constructor]] void filterGlutWarnings()
{
    glutInitWarningFunc(printWarning);
}

} // namespace
