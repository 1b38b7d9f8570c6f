// SPDX-License-Identifier: MIT
// The GL window that the in-process tests draw into, and the clock they
// control.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "arm/arm.h"
#include "support/fake_clock.h"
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

// Puts the flags and the GL switches back to their start-up values.
void resetProgramState();

// Runs work with no GL context current, then makes the window's current
// again; returns whether both switches succeeded.
bool runWithoutCurrentContext(void (*work)());
