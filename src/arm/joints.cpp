// SPDX-License-Identifier: MIT
// The joint table and its start values.
#include "arm/arm.h"

Joint joints[JOINT_COUNT];

namespace {

// Speed and limits of each joint, in index order.
struct JointRange {
    std::int32_t msPerDegree;
    float maxAngle;
    float minAngle;
};

constexpr JointRange JOINT_RANGES[JOINT_COUNT] = {
    {70, 30, 0},  // SHOULDER
    {60, 75, 0},  // ELBOW
    {45, 55, 0},  // FRONT_FINGER_BASE
    {30, 0, -65}, // FRONT_FINGER_TIP
    {30, 55, 0},  // BACK_FINGER_BASE
    {30, 0, -65}, // BACK_FINGER_TIP
    {25, 55, 0},  // MIDDLE_FINGER_BASE
    {35, 0, -65}, // MIDDLE_FINGER_TIP
    {60, 0, -55}, // THUMB_BASE
    {30, 65, 0},  // THUMB_TIP
};

} // namespace

void resetJoints()
{
    for (int i = 0; i < JOINT_COUNT; ++i) {
        const JointRange& range = JOINT_RANGES[i];
        joints[i] = Joint{0.0F, range.msPerDegree, range.maxAngle, range.minAngle, true};
    }
}
