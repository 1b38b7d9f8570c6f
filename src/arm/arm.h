// SPDX-License-Identifier: MIT
// The robot arm: its ten joints, their animation by the clock, and the
// drawing of the arm under a fixed camera.
#pragma once

#include <cstdint>

// One animated hinge of the arm. Angles are in degrees.
struct Joint {
    float angle;              // current rotation
    std::int32_t msPerDegree; // milliseconds needed to move one degree
    float maxAngle;           // reaching it while rising turns the joint down
    float minAngle;           // reaching it while falling turns the joint up
    bool rising;              // the angle is increasing
};

// Indices into joints, from the shoulder out to the thumb's tip.
enum JointIndex {
    SHOULDER,
    ELBOW,
    FRONT_FINGER_BASE,
    FRONT_FINGER_TIP,
    BACK_FINGER_BASE,
    BACK_FINGER_TIP,
    MIDDLE_FINGER_BASE,
    MIDDLE_FINGER_TIP,
    THUMB_BASE,
    THUMB_TIP,
};

constexpr int JOINT_COUNT = 10;

extern Joint joints[JOINT_COUNT]; // the arm's whole changing state
extern std::int32_t lastTime;     // clock reading of the previous animation step, ms
extern bool paused;               // the joints are frozen; the P key switches it

void resetJoints();

// Idle callback: advances the animation to GLUT's clock reading.
void stepAnimation();

// Unless paused, moves every joint by the time since lastTime and asks for a
// redisplay.
void advanceAnimation(std::int32_t now);

// Reshape callback: fits the viewport and loads the projection and the camera.
void setupView(int width, int height);

// The view of a surfaceWidth x surfaceHeight surface, enlarged as far as the
// window allows and centred.
void setupEnlargedView(int windowWidth, int windowHeight, int surfaceWidth, int surfaceHeight);

// Display callback: draws the arm as white wireframe boxes and swaps buffers.
void drawScene();

// Draws a wireframe box of the given size centred on the current origin.
void drawBox(float sx, float sy, float sz);
