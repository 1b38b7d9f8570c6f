// SPDX-License-Identifier: MIT
// Time-driven animation: each joint sweeps between its limits at
// 1/msPerDegree degrees per millisecond, whatever the frame rate.
#include <GL/freeglut.h>

#include "arm/arm.h"

std::int32_t lastTime;
bool paused;

void stepAnimation()
{
    advanceAnimation(glutGet(GLUT_ELAPSED_TIME));
}

void advanceAnimation(std::int32_t now)
{
    // The difference is taken modulo 2^32, so it stays small when the
    // millisecond counter wraps to negative values.
    const auto elapsed =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(lastTime));
    lastTime = now;
    if (paused) {
        return;
    }

    for (Joint& joint : joints) {
        const double step = static_cast<double>(elapsed) / static_cast<double>(joint.msPerDegree);
        const double moved = joint.rising ? joint.angle + step : joint.angle - step;
        joint.angle = static_cast<float>(moved);
        // No clamping: a joint overshoots by part of one step, turns, and comes back.
        if (joint.angle >= joint.maxAngle) {
            joint.rising = false;
        }
        if (joint.angle <= joint.minAngle) {
            joint.rising = true;
        }
    }
    glutPostRedisplay();
}
