// SPDX-License-Identifier: MIT
// The one thing the in-process tests and the benchmarks fake: GLUT's
// millisecond clock. Linking fake_clock routes every call to glutGet to a
// wrapper that answers GLUT_ELAPSED_TIME from here and passes the rest on.
#pragma once

#include <cstdint>

// What glutGet(GLUT_ELAPSED_TIME) answers.
extern std::int32_t fakeClock;
