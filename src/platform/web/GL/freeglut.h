// SPDX-License-Identifier: MIT
// Emscripten's GLUT has only freeglut's standard header; this adds the one
// extension the program calls, defined in window_system.cpp.
#pragma once

#include <GL/freeglut_std.h>

extern "C" void glutCloseFunc(void (*callback)());
