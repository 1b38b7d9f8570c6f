// SPDX-License-Identifier: MIT
// The Windows build, kestrabel.exe, run under Wine on the test display and
// driven as a user would: through the X windows Wine makes for its box and
// its window.
#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "support/gl_driver.h"
#include "support/running_program.h"
#include "support/virtual_display.h"
#include "support/wait.h"
#include "support/window_identity.h"
#include "support/wine.h"

namespace {

const auto* const virtualDisplay = testing::AddGlobalTestEnvironment(new VirtualDisplay);

// Wine hands the program a key, and repaints a window itself, in its own
// time: no frame can be taken to show a key's effect, and a frame's report
// may be Wine's own painting. So the tests wait for what a key must bring
// about, and read a picture only once the program has stopped drawing.

// Whether the frames stop, as they do once P has paused the arm: none for
// a second.
bool framesStop(RunningProgram& program)
{
    return waitUntil([&] { return countFrames(program.frames, 1000) == 0; }, 15000);
}

// The paused program's picture, once its frames have stopped.
Image settledPicture(RunningProgram& program)
{
    if (!framesStop(program)) {
        ADD_FAILURE() << "the frames go on";
        return {};
    }
    return captureWindow(program.display, program.window);
}

// When the last frame came, waiting until none has come for a second.
std::chrono::steady_clock::time_point lastFrameBeforeAPause(RunningProgram& program)
{
    auto last = std::chrono::steady_clock::now();
    const auto deadline = last + std::chrono::seconds(15);
    forgetFrames(program.frames);
    while (waitForFrame(program.frames, 1000) && last < deadline) {
        last = std::chrono::steady_clock::now();
        forgetFrames(program.frames);
    }
    return last;
}

// Whether the arm shows in the window within 10 s.
bool armShows(RunningProgram& program)
{
    return waitUntil([&] { return !litBox(captureWindow(program.display, program.window)).empty(); }, 10000);
}

// Makes the program draw again: Wine asks it to on a resize, not on an
// expose. One pixel wider and back, each frame waited for.
void resizeToRedraw(RunningProgram& program)
{
    for (const int width : {351, 350}) {
        forgetFrames(program.frames);
        resizeWindow(program.display, program.window, width, 350);
        waitForFrame(program.frames);
    }
}

// Each test on a wineserver of its own: a program killed at a test's end
// leaves state in the server that can stall the next one's start.
class WindowsProgram : public testing::Test {
protected:
    void SetUp() override { wine.SetUp(); }

    void TearDown() override
    {
        closeProgram(program);
        wine.TearDown();
    }

    void start() { program = startCommand({WINE, windowsExecutable()}); }

    // Waits for the message box and answers it with a key.
    void answer(XKeySym key)
    {
        const XWindow box = waitForWindow(program.display, QUESTION_TITLE, 30000);
        ASSERT_NE(box, 0UL) << "no message box; stderr: " << program.child.err;
        focusWindow(program.display, box);
        ASSERT_TRUE(waitForFocus(program.display, box));
        tapKey(program.display, key);
    }

    // Answers No and waits for the arm's window and its first frame.
    void launch()
    {
        start();
        ASSERT_NO_FATAL_FAILURE(answer(XK_n));
        program.window = waitForWindow(program.display, WINDOW_TITLE, 30000);
        ASSERT_NE(program.window, 0UL) << "no window; stderr: " << program.child.err;
        focusWindow(program.display, program.window);
        ASSERT_TRUE(waitForFirstFrame(program)) << "no frame";
    }

    void tap(XKeySym key) { tapKey(program.display, key); }

    Wine wine;
    RunningProgram program;
};

TEST_F(WindowsProgram, AsksFirstPrintingNothingThenOnNoOpensTheWindowWithTheArm)
{
    start();
    ASSERT_NE(waitForWindow(program.display, QUESTION_TITLE, 30000), 0UL) << program.child.err;
    // The program waits for the answer: nothing printed, no window yet.
    drainOutput(program.child);
    EXPECT_EQ(program.child.out, "");
    EXPECT_EQ(findWindow(program.display, WINDOW_TITLE), 0UL);

    ASSERT_NO_FATAL_FAILURE(answer(XK_n));
    program.window = waitForWindow(program.display, WINDOW_TITLE, 30000);
    ASSERT_NE(program.window, 0UL) << program.child.err;
    ASSERT_TRUE(waitForFirstFrame(program));
    const Geometry geometry = windowGeometry(program.display, program.window);
    EXPECT_EQ(std::make_pair(geometry.width, geometry.height), std::make_pair(350, 350));
    EXPECT_TRUE(armShows(program));
}

TEST_F(WindowsProgram, PrintsTheDriverAndTheKeyHelpAndOnEscTheCreditsLastWithStatusOne)
{
    launch();
    ASSERT_TRUE(waitForOutput(program.child, "ESC - Quitter\r\n", false));
    EXPECT_EQ(withoutCarriageReturns(program.child.out), driverIdentification() + KEY_HELP);
    tap(XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child, 30000)), 1);
    EXPECT_EQ(withoutCarriageReturns(program.child.out), driverIdentification() + KEY_HELP + CREDITS);
    // Every line ends as Windows' C runtime ends it in a file or pipe.
    EXPECT_EQ(std::count(program.child.out.begin(), program.child.out.end(), '\n'),
              std::count(program.child.out.begin(), program.child.out.end(), '\r'));
    // Nothing from freeglut, which takes Wine's DISPLAY for a device's name
    // unless the program hides it.
    EXPECT_EQ(program.child.err, "");
}

// freeglut gives its windows' class the executable's icon, and Wine hands
// it on to the window manager.
TEST_F(WindowsProgram, TheWindowShowsKestrabelsIcon)
{
    launch();
    EXPECT_FALSE(expectKestrabelIcons(windowManners(program.display, program.window).icons).empty()) << "no icon";
}

// Wine switches video modes through RandR, and the test display offers no
// mode but its own 1024x768: there 640x480 at 16 bits is impossible, and
// Yes gives the window with nothing said, as on X.
TEST_F(WindowsProgram, YesWhereTheModeIsImpossibleGivesTheWindowSayingNothing)
{
    start();
    ASSERT_NO_FATAL_FAILURE(answer(XK_y));
    program.window = waitForWindow(program.display, WINDOW_TITLE, 30000);
    ASSERT_NE(program.window, 0UL) << program.child.err;
    focusWindow(program.display, program.window);
    ASSERT_TRUE(waitForFirstFrame(program));
    const Geometry geometry = windowGeometry(program.display, program.window);
    EXPECT_EQ(std::make_pair(geometry.width, geometry.height), std::make_pair(350, 350));
    EXPECT_TRUE(armShows(program));
    ASSERT_TRUE(waitForOutput(program.child, "ESC - Quitter\r\n", false));
    tap(XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child, 30000)), 1);
    EXPECT_EQ(program.child.err, "");
}

TEST_F(WindowsProgram, TheArmMovesAndPFreezesItUntilPAgainLetsItGoOnWithoutAJump)
{
    launch();
    EXPECT_TRUE(pictureChangesFrom(program, captureWindow(program.display, program.window)));

    tap(XK_p);
    const Image paused = settledPicture(program);
    EXPECT_FALSE(litBox(paused).empty());
    sleepMs(1000);
    EXPECT_EQ(captureWindow(program.display, program.window).pixels, paused.pixels);

    // Resumed until P again takes effect, which the frames' end shows, the
    // arm moves only as far as it can in that time.
    const auto resumed = std::chrono::steady_clock::now();
    forgetFrames(program.frames);
    tap(XK_p);
    ASSERT_TRUE(waitForFrame(program.frames)) << "no frames after resuming";
    tap(XK_p);
    const auto stopped = lastFrameBeforeAPause(program);
    const double ranMs = std::chrono::duration<double, std::milli>(stopped - resumed).count();
    expectArmMovedAtMost(paused, captureWindow(program.display, program.window), ranMs);
}

// As on Linux, smoothed lines come out wider.
TEST_F(WindowsProgram, ADrawsWiderLines)
{
    launch();
    tap(XK_p);
    const int sharp = countLit(settledPicture(program));
    tap(XK_a);
    EXPECT_TRUE(waitUntil(
        [&] {
            resizeToRedraw(program);
            return countLit(captureWindow(program.display, program.window)) > sharp * 3 / 2;
        },
        10000))
        << "the lines stay as wide as the " << sharp << " pixels lit before A";
}

} // namespace
