// SPDX-License-Identifier: MIT
// The program on Wayland desktops, through their rootless Xwayland: each
// compositor run headless, anew for each test, with a 16:9 output, and one
// of them with a 5:4 output too, narrower than the game mode's 4:3.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "support/running_program.h"
#include "support/unavailable.h"
#include "support/wait.h"
#include "support/wayland_desktop.h"

// A compositor and the size of its output.
struct Desktop {
    Compositor compositor;
    int width = 1280, height = 720;
};

void PrintTo(const Desktop& desktop, std::ostream* out)
{
    *out << compositorName(desktop.compositor) << " at " << desktop.width << "x" << desktop.height;
}

namespace {

// Where the arm may lie in the 640x480 game mode's picture (x from the
// left, y up from the bottom), whatever its pose but the thumb's, which
// can leave it at the bottom...
constexpr Box IN_GAME_MODE{130, 520, 0, 470};

// ...and where that picture lies on the output: enlarged as far as the
// output allows and centred, black at the sides of a wider output (960x720
// from x = 160 on 1280x720) and above and below a narrower one (1280x960
// from y = 32 on 1280x1024).
struct Picture {
    double scale;
    int left, bottom;
};

Picture enlargedPicture(const Desktop& output)
{
    const double scale = std::min(output.width / 640.0, output.height / 480.0);
    return {scale, static_cast<int>(output.width - 640 * scale) / 2, static_cast<int>(output.height - 480 * scale) / 2};
}

class WaylandDesktops : public testing::TestWithParam<Desktop> {
protected:
    void SetUp() override
    {
        const std::string unavailable = compositorUnavailable(GetParam().compositor);
        if (!unavailable.empty()) {
            failOrSkip("no Wayland compositor here: ", unavailable);
            return;
        }
        desktop = startWaylandDesktop(GetParam().compositor, GetParam().width, GetParam().height);
        ASSERT_FALSE(desktop.xDisplay.empty()) << "the compositor or its Xwayland did not start; it said:\n"
                                               << compositorLog(desktop);
        setenv("DISPLAY", desktop.xDisplay.c_str(), 1);
    }

    void TearDown() override
    {
        closeProgram(program);
        if (desktop.pid > 0) {
            EXPECT_TRUE(compositorRuns(desktop)) << "the compositor died";
        }
        stopWaylandDesktop(desktop);
    }

    // Starts the program, unless the test has, answers Yes and waits for
    // the arm's window to cover the whole output and draw into it.
    void enterFullScreen()
    {
        if (program.child.pid <= 0) {
            program = startProgram();
        }
        ASSERT_TRUE(answerQuestion(program, XK_y)) << "no box with the focus";
        program.window = waitForWindow(program.display, WINDOW_TITLE);
        ASSERT_NE(program.window, 0UL) << program.child.err;
        ASSERT_TRUE(waitUntil([&] {
            const Geometry covers = windowGeometry(program.display, program.window);
            return covers.width == GetParam().width && covers.height == GetParam().height;
        })) << "the window does not cover the output";
        ASSERT_TRUE(waitForFirstFrame(program));
    }

    // What the compositor shows, where the test can read it, else what
    // the program drew into its window.
    Image shownPicture()
    {
        const std::optional<Image> output = outputPicture(desktop);
        return output.has_value() ? *output : captureWindow(program.display, program.window);
    }

    WaylandDesktop desktop;
    RunningProgram program;
};

TEST_P(WaylandDesktops, NoOpensTheWindow)
{
    program = startProgram();
    ASSERT_TRUE(answerQuestion(program, XK_n)) << "no box with the focus";
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    const Geometry window = windowGeometry(program.display, program.window);
    if (GetParam().compositor == Compositor::SWAY) {
        // A tiling window manager, which gives the window a tile of the
        // output, never the whole of it.
        EXPECT_TRUE(window.width < GetParam().width && window.height < GetParam().height)
            << window.width << "x" << window.height;
    } else {
        EXPECT_EQ(std::make_pair(window.width, window.height), std::make_pair(350, 350));
    }
    // The box asked for the focus as a user's request, with a real time.
    EXPECT_EQ(compositorLog(desktop).find("Buggy client"), std::string::npos) << compositorLog(desktop);
}

// The game mode's picture enlarged as far as the output allows and
// centred, nothing lit outside it; the mode never changes, so nothing
// guards it; Esc ends as ever.
TEST_P(WaylandDesktops, YesShowsTheGameModePictureEnlargedAndEscEnds)
{
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    EXPECT_EQ(childProcessOf(program.child.pid), 0) << "a guardian of a mode that never switches";
    EXPECT_EQ(randrMode(program.display), std::make_pair(GetParam().width, GetParam().height));
    tapKey(program.display, XK_p);
    ASSERT_TRUE(redrawAfterInput(program));
    const Picture picture = enlargedPicture(GetParam());
    const auto inPicture = [&picture](const Box& arm) {
        return !arm.empty() && arm.left >= picture.left + IN_GAME_MODE.left * picture.scale &&
               arm.right <= picture.left + IN_GAME_MODE.right * picture.scale && arm.bottom >= picture.bottom &&
               arm.bottom <= picture.bottom + 100 * picture.scale &&
               arm.top < picture.bottom + IN_GAME_MODE.top * picture.scale;
    };
    Box arm;
    // The compositor may show the frame a little later.
    EXPECT_TRUE(waitUntil([&] { return inPicture(arm = litBox(shownPicture())); }))
        << "the arm spans x " << arm.left << ".." << arm.right << ", y " << arm.bottom << ".." << arm.top;

    // Still in that window, with nothing said.
    drainOutput(program.child);
    EXPECT_EQ(program.child.err, "");

    tapKey(program.display, XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    EXPECT_TRUE(program.child.out.ends_with(CREDITS)) << program.child.out;
}

// Started with -display naming Xwayland and DISPLAY naming no server, as
// well: the program finds Xwayland on the display named.
TEST_P(WaylandDesktops, SigkillInFullScreenLeavesTheDesktopAsItWas)
{
    program = startProgram({"-display", desktop.xDisplay}, {"DISPLAY=:999"});
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    kill(program.child.pid, SIGKILL);
    ASSERT_NE(waitChild(program.child), -1) << "still running";
    EXPECT_TRUE(waitUntilGone(program.display, WINDOW_TITLE));
    EXPECT_EQ(randrMode(program.display), std::make_pair(GetParam().width, GetParam().height));
}

const auto COMPOSITORS = testing::Values(Desktop{Compositor::MUTTER}, Desktop{Compositor::SWAY},
                                         Desktop{Compositor::WESTON}, Desktop{Compositor::KWIN});

std::string compositorOf(const testing::TestParamInfo<Desktop>& desktop)
{
    return compositorName(desktop.param.compositor);
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandDesktops, COMPOSITORS, compositorOf);

INSTANTIATE_TEST_SUITE_P(FiveToFour, WaylandDesktops, testing::Values(Desktop{Compositor::MUTTER, 1280, 1024}),
                         compositorOf);

// Other X servers on the machine take display numbers from :0 up, as those
// started with -displayfd do. Here forty of them are started first, taking
// :0 to :32, which are all that sway offers its Xwayland, and more: in a
// mount and network namespace of this test's own, with a /tmp of its own,
// so that they take no number from anyone else on the machine.
class WaylandDesktopsAmongOtherXServers : public WaylandDesktops {
protected:
    void SetUp() override
    {
        if (geteuid() != 0) {
            failOrSkip("no Wayland compositor here: ", "the namespace of the test's own needs root");
            return;
        }
        ASSERT_TRUE(isolateDisplays()) << std::strerror(errno);
        for (int i = 0; i < 40; ++i) {
            others.push_back(startXServer({"Xvfb", "-screen", "0", "64x64x24", "-nolisten", "tcp", "-noreset"}));
            ASSERT_FALSE(others.back().display.empty()) << "another X server did not start";
        }
        WaylandDesktops::SetUp();
    }

    void TearDown() override
    {
        WaylandDesktops::TearDown();
        for (XServer& other : others) {
            stopXServer(other);
        }
    }

    std::vector<XServer> others;
};

TEST_P(WaylandDesktopsAmongOtherXServers, StartAndGiveYesFullScreen)
{
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    tapKey(program.display, XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandDesktopsAmongOtherXServers, COMPOSITORS, compositorOf);

} // namespace
