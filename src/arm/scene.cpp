// SPDX-License-Identifier: MIT
// Drawing the arm: a hierarchy of ten wireframe boxes, each hinge turning
// about the z axis by its joint's angle.
#include <GL/freeglut.h>

#include "arm/arm.h"

namespace {

struct Vector {
    float x, y, z;
};

// Where a finger hangs from the forearm's centre frame and how its two
// segments are placed about their hinges.
struct Finger {
    Vector hinge;
    JointIndex baseJoint;
    Vector offsetA; // from the base hinge to the first segment's centre, and on to the tip hinge
    JointIndex tipJoint;
    Vector offsetB; // from the tip hinge to the second segment's centre
};

// The three fingers hang below the forearm's upper edge; the thumb sits
// above its lower edge. Drawn in this order.
constexpr Finger FINGERS[] = {
    {{1.0F, 0.25F, 0.0F}, MIDDLE_FINGER_BASE, {0.2F, -0.075F, 0.0F}, MIDDLE_FINGER_TIP, {0.2F, 0.075F, 0.0F}},
    {{1.0F, 0.25F, 0.175F}, FRONT_FINGER_BASE, {0.2F, -0.075F, 0.0F}, FRONT_FINGER_TIP, {0.2F, 0.075F, 0.0F}},
    {{1.0F, 0.25F, -0.175F}, BACK_FINGER_BASE, {0.2F, -0.075F, 0.0F}, BACK_FINGER_TIP, {0.2F, 0.075F, 0.0F}},
    {{1.0F, -0.25F, 0.175F}, THUMB_BASE, {0.2F, 0.075F, 0.0F}, THUMB_TIP, {0.2F, -0.075F, 0.0F}},
};

void translate(const Vector& by)
{
    glTranslatef(by.x, by.y, by.z);
}

void rotateBy(JointIndex joint)
{
    glRotatef(joints[joint].angle, 0.0F, 0.0F, 1.0F);
}

void drawFinger(const Finger& finger)
{
    glPushMatrix();
    translate(finger.hinge);
    rotateBy(finger.baseJoint);
    translate(finger.offsetA);
    drawBox(0.4F, 0.15F, 0.15F);
    translate(finger.offsetA);
    rotateBy(finger.tipJoint);
    translate(finger.offsetB);
    drawBox(0.4F, 0.15F, 0.15F);
    glPopMatrix();
}

} // namespace

void drawBox(float sx, float sy, float sz)
{
    glPushMatrix();
    glScalef(sx, sy, sz);
    glutWireCube(1.0);
    glPopMatrix();
}

void drawScene()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0F, 1.0F, 1.0F);
    glPushMatrix();

    // Upper arm, turning about the shoulder hinge at the centre of its -x end.
    glTranslatef(-1.0F, 0.0F, 0.0F);
    rotateBy(SHOULDER);
    glTranslatef(1.0F, 0.0F, 0.0F);
    drawBox(2.0F, 0.5F, 0.5F);

    // Forearm, hinged on the upper edge of the upper arm's +x end.
    glTranslatef(1.0F, 0.25F, 0.0F);
    rotateBy(ELBOW);
    glTranslatef(1.0F, -0.25F, 0.0F);
    drawBox(2.0F, 0.5F, 0.5F);

    for (const Finger& finger : FINGERS) {
        drawFinger(finger);
    }

    glPopMatrix();
    glFlush();
    glutSwapBuffers();
}
