// SPDX-License-Identifier: MIT
// The Windows build's full screen, under Wine on Xorg with the dummy driver,
// which Wine switches through XRandR.
#include <gtest/gtest.h>

#include "support/dummy_xorg.h"
#include "support/running_program.h"
#include "support/wait.h"
#include "support/wine.h"

namespace {

const auto* const dummyXorg = testing::AddGlobalTestEnvironment(new DummyXorg);
const auto* const wine = testing::AddGlobalTestEnvironment(new Wine);

const std::pair<int, int> DESKTOP{1024, 768};
const std::pair<int, int> FULL_SCREEN{640, 480};

class WindowsFullScreen : public testing::Test {
protected:
    // A test that left another mode fails, with the desktop's mode put back.
    void TearDown() override
    {
        if (program.display != nullptr && randrMode(program.display) != DESKTOP) {
            ADD_FAILURE() << "the test left the server in another video mode";
            switchRandrMode(program.display, DESKTOP.first, DESKTOP.second);
        }
        closeProgram(program);
    }

    RunningProgram program;
};

// DISPLAY as Wine sets it, an X display's name, does not reach freeglut,
// which would take it for a Windows display device's and never switch.
TEST_F(WindowsFullScreen, YesSwitchesTo640x480SilentlyAndEscGivesTheModeBackWithStatusOne)
{
    program = startCommand({WINE, windowsExecutable()});
    ASSERT_EQ(randrMode(program.display), DESKTOP);
    const XWindow box = waitForWindow(program.display, QUESTION_TITLE, 30000);
    ASSERT_NE(box, 0UL) << "no message box; stderr: " << program.child.err;
    focusWindow(program.display, box);
    ASSERT_TRUE(waitForFocus(program.display, box));
    tapKey(program.display, XK_y);
    EXPECT_TRUE(waitUntil([&] { return randrMode(program.display) == FULL_SCREEN; }, 30000))
        << "no switch to 640x480; stderr: " << program.child.err;
    // GLUT's full-screen window, with the program's name.
    program.window = waitForWindow(program.display, "Kestrabel", 30000);
    ASSERT_NE(program.window, 0UL) << program.child.err;
    ASSERT_TRUE(waitForFirstFrame(program));

    focusWindow(program.display, program.window);
    tapKey(program.display, XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child, 30000)), 1);
    EXPECT_TRUE(waitUntil([&] { return randrMode(program.display) == DESKTOP; }));
    EXPECT_EQ(program.child.err, "");
    EXPECT_TRUE(withoutCarriageReturns(program.child.out).ends_with(CREDITS));
}

} // namespace
