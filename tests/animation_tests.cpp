// SPDX-License-Identifier: MIT
// The animation step at clock readings that the test chooses.
#include <array>
#include <climits>

#include <gtest/gtest.h>

#include "app/app.h"
#include "arm/arm.h"
#include "gl_window.h"

namespace {

class Animation : public testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        startClockAt(0);
    }

    void startClockAt(std::int32_t time)
    {
        resetScene(time);
        clock = time;
        pumpEvents();
        displayCalls = 0;
    }

    // One animation step with the clock at time.
    void stepAt(std::int32_t time)
    {
        clock = time;
        advanceAnimation(time);
    }

    // Steps every interval ms after the clock's current reading up to until,
    // and returns the times at which the joint changed direction.
    std::vector<std::int32_t> runUntil(std::int32_t until, std::int32_t interval, JointIndex watched = SHOULDER)
    {
        std::vector<std::int32_t> turns;
        for (std::int32_t time = clock + interval; time <= until; time += interval) {
            const bool wasRising = joints[watched].rising;
            stepAt(time);
            if (joints[watched].rising != wasRising) {
                turns.push_back(time);
            }
        }
        return turns;
    }

    static std::array<float, JOINT_COUNT> angles()
    {
        std::array<float, JOINT_COUNT> result{};
        for (int i = 0; i < JOINT_COUNT; ++i) {
            result[static_cast<std::size_t>(i)] = joints[i].angle;
        }
        return result;
    }

    std::int32_t clock = 0; // the reading of the last step
};

struct StoredAngle {
    std::int32_t time; // ms after the seed, calls 10 ms apart
    JointIndex joint;
    float angle; // the exact 32-bit float stored
    bool rising;
};

// The step is divided in double precision and the sum rounded once: a
// float step, an integer division or a clamp each changes these values.
const StoredAngle STORED_ANGLES[] = {
    {1000, SHOULDER, 14.285729F, true},
    {2100, SHOULDER, 29.999966F, true},
    {2110, SHOULDER, 30.142822F, false},
    {20, MIDDLE_FINGER_TIP, 1.2772424e-08F, false}, // up 10/35, turned, down 10/35 in double
    {20, THUMB_BASE, 4.9670539e-09F, false},
};

TEST_F(Animation, StoresTheExactAngleAfterCallsTenMillisecondsApart)
{
    for (const StoredAngle& expected : STORED_ANGLES) {
        SCOPED_TRACE(testing::Message() << "joint " << expected.joint << " at " << expected.time << " ms");
        startClockAt(0);
        runUntil(expected.time, 10);
        EXPECT_EQ(joints[expected.joint].angle, expected.angle);
        EXPECT_EQ(joints[expected.joint].rising, expected.rising);
    }
}

struct TurnCase {
    JointIndex joint;
    std::int32_t interval;
    std::vector<std::int32_t> turns; // times of the direction changes within 9,000 ms
};

// A joint overshoots its limit by part of the last step and turns there, so
// the time between turns depends on how the calls fall.
const TurnCase TURNS[] = {
    {SHOULDER, 10, {2110, 4220, 6330, 8440}},
    {SHOULDER, 1, {2100, 4200, 6300, 8400}},
    {ELBOW, 10, {4500, 9000}},
    {MIDDLE_FINGER_BASE, 10, {1380, 2770, 4160, 5550, 6940, 8330}},
    {SHOULDER, 2100, {2100, 4200, 6300, 8400}},
};

TEST_F(Animation, TurnsWhenTheStoredAngleReachesTheLimitAhead)
{
    for (const TurnCase& expected : TURNS) {
        SCOPED_TRACE(testing::Message() << "joint " << expected.joint << " every " << expected.interval << " ms");
        startClockAt(0);
        EXPECT_EQ(runUntil(9000, expected.interval, expected.joint), expected.turns);
    }
}

struct JointSweep {
    JointIndex joint;
    float upper, lower;  // its limits, degrees
    std::int32_t upMs;   // from the start, at 0 and rising, to the upper limit
    std::int32_t downMs; // from the upper limit to the lower
};

// Each joint's limits and speed. The joints that start at their upper
// limit turn at once.
const JointSweep SWEEPS[] = {
    {SHOULDER, 30, 0, 2100, 2100},           {ELBOW, 75, 0, 4500, 4500},
    {FRONT_FINGER_BASE, 55, 0, 2475, 2475},  {FRONT_FINGER_TIP, 0, -65, 0, 1950},
    {BACK_FINGER_BASE, 55, 0, 1650, 1650},   {BACK_FINGER_TIP, 0, -65, 0, 1950},
    {MIDDLE_FINGER_BASE, 55, 0, 1375, 1375}, {MIDDLE_FINGER_TIP, 0, -65, 0, 2275},
    {THUMB_BASE, 0, -55, 0, 3300},           {THUMB_TIP, 65, 0, 1950, 1950},
};

// One step as long as a sweep lands exactly on the limit ahead and turns
// the joint there; a step 1 ms shorter stops short of it.
TEST_F(Animation, EachJointSweepsBetweenItsOwnLimitsAtItsOwnSpeed)
{
    for (const JointSweep& sweep : SWEEPS) {
        SCOPED_TRACE(testing::Message() << "joint " << sweep.joint);
        const Joint& joint = joints[sweep.joint];
        if (sweep.upMs > 0) {
            startClockAt(0);
            stepAt(sweep.upMs - 1);
            EXPECT_LT(joint.angle, sweep.upper);
            EXPECT_TRUE(joint.rising);
        }
        startClockAt(0);
        stepAt(sweep.upMs);
        EXPECT_EQ(joint.angle, sweep.upper);
        EXPECT_FALSE(joint.rising);
        stepAt(sweep.upMs + sweep.downMs - 1);
        EXPECT_GT(joint.angle, sweep.lower);
        EXPECT_FALSE(joint.rising);

        startClockAt(0);
        stepAt(sweep.upMs);
        stepAt(sweep.upMs + sweep.downMs);
        EXPECT_EQ(joint.angle, sweep.lower);
        EXPECT_TRUE(joint.rising);
    }
}

TEST_F(Animation, StepsAsLongAsTheRangeSwingFromLimitToLimit)
{
    for (const float expected : {30.0F, 0.0F, 30.0F, 0.0F}) {
        stepAt(clock + 2100);
        EXPECT_EQ(joints[SHOULDER].angle, expected);
    }
}

TEST_F(Animation, ZeroElapsedTurnsTheJointsAtTheirUpperLimitWithoutMoving)
{
    stepAt(0);
    for (int i = 0; i < JOINT_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(joints[i].angle, 0.0F);
        const bool startsAtItsUpperLimit =
            i == FRONT_FINGER_TIP || i == BACK_FINGER_TIP || i == MIDDLE_FINGER_TIP || i == THUMB_BASE;
        EXPECT_EQ(joints[i].rising, !startsAtItsUpperLimit);
    }
    pumpEvents();
    EXPECT_EQ(displayCalls, 1);
}

TEST_F(Animation, GoesOnWithoutAJumpWhenTheClockWrapsPastTheLargestInt)
{
    runUntil(2000, 10);
    const auto fromZero = angles();

    // The same 200 calls, with the millisecond counter passing INT_MAX halfway.
    const auto start = static_cast<std::uint32_t>(INT_MAX) - 995U;
    startClockAt(static_cast<std::int32_t>(start));
    for (std::uint32_t time = 10; time <= 2000; time += 10) {
        stepAt(static_cast<std::int32_t>(start + time));
    }
    EXPECT_LT(clock, 0);
    EXPECT_EQ(angles(), fromZero);
}

TEST_F(Animation, PauseFreezesTheJointsAndAsksForNoFrameThenResumesWithoutAJump)
{
    runUntil(500, 10);
    pumpEvents();
    const auto atPause = angles();

    paused = true;
    displayCalls = 0;
    runUntil(1500, 10);
    pumpEvents();
    EXPECT_EQ(angles(), atPause);
    EXPECT_EQ(displayCalls, 0);

    // The first step after resuming covers only the last 10 ms.
    paused = false;
    stepAt(1510);
    pumpEvents();
    EXPECT_EQ(displayCalls, 1);
    const auto resumed = angles();

    startClockAt(0);
    runUntil(510, 10);
    EXPECT_EQ(resumed, angles());
}

} // namespace
