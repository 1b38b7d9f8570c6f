// SPDX-License-Identifier: MIT
// The GL window that the in-process tests draw into.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "arm/arm.h"
#include "support/x_client.h"

// How many times GLUT has called the display callback.
extern int displayCalls;

// Lets GLUT deliver the events and redisplays that are due.
void pumpEvents();

// Resets the joints and sets the given angles.
using Pose = std::vector<std::pair<JointIndex, float>>;
void setPose(const Pose& angles);

// Resizes the window, lets GLUT deliver the reshape to setupView, draws one
// frame with drawScene and reads it back.
Image renderScene(int width, int height);

// The window's pixels after the last swap.
Image readFrame();

// What every test starts from: the scene as the start leaves it, with the
// clock last read at 0 ms, and the window 350x350 with a frame drawn.
void resetProgramState();

// Runs work with no GL context current, then makes the window's current
// again; returns whether both switches succeeded.
bool runWithoutCurrentContext(void (*work)());
