// SPDX-License-Identifier: MIT
// Emscripten's GLUT comes with freeglut's standard header only. This one
// stands for freeglut's whole header on a page: the standard functions,
// and the one extension the program calls, which window_system.cpp defines with
// the standard functions that Emscripten's GLUT lacks.
#pragma once

#include <GL/freeglut_std.h>

extern "C" void glutCloseFunc(void (*callback)());
