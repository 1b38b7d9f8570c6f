// SPDX-License-Identifier: MIT
// On Windows no other program's leftovers reach GLUT's start-up.
#include "platform/glut_startup.h"

void prepareGlutStartup(const char* /*displayName*/) {}
