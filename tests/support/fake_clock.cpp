// SPDX-License-Identifier: MIT
#include "support/fake_clock.h"

#include <GL/freeglut.h>

std::int32_t fakeClock;

extern "C" int __real_glutGet(GLenum query);

// The linker routes the program's calls to glutGet here.
extern "C" int __wrap_glutGet(GLenum query)
{
    return query == GLUT_ELAPSED_TIME ? fakeClock : __real_glutGet(query);
}
