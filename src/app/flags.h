// SPDX-License-Identifier: MIT
// The application flags that the shell sets and consults.
#pragma once

extern bool fullScreen;  // the picture fills the screen: GLUT's game mode, or a full-screen window
extern bool antialiased; // line smoothing and blending are on

// The pause flag, which the animation consults, is in arm/arm.h.
