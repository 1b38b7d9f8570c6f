// SPDX-License-Identifier: MIT
// What the web platform's own GLUT functions (glut_web.cpp) tell the rest
// of the web platform.
#pragma once

// Whether the canvas's full screen, asked for by glutEnterGameMode, has
// ended or been refused.
bool canvasFullScreenEnded();
