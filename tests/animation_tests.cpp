// The animation step under a clock that the test controls.
#include <array>
#include <climits>

#include <gtest/gtest.h>

#include "app/flags.h"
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

    static void startClockAt(std::int32_t time)
    {
        resetJoints();
        fakeClock = time;
        lastTime = time;
        pumpEvents();
        displayCalls = 0;
    }

    // One animation step with the clock at time.
    static void stepAt(std::int32_t time)
    {
        fakeClock = time;
        stepAnimation();
    }

    // Steps every interval ms after the clock's current reading up to until,
    // and returns the times at which the joint changed direction.
    static std::vector<std::int32_t> runUntil(std::int32_t until, std::int32_t interval, JointIndex watched = SHOULDER)
    {
        std::vector<std::int32_t> turns;
        for (std::int32_t time = fakeClock + interval; time <= until; time += interval) {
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

TEST_F(Animation, StepsAsLongAsTheRangeSwingFromLimitToLimit)
{
    for (const float expected : {30.0F, 0.0F, 30.0F, 0.0F}) {
        stepAt(fakeClock + 2100);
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
    EXPECT_LT(fakeClock, 0);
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
