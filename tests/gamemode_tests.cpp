// SPDX-License-Identifier: MIT
// Full screen on a server that can switch video modes: Xorg with the dummy
// driver, a 1024x768 desktop at depth 16.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include "support/running_program.h"
#include "support/wait.h"
#include "support/window_identity.h"
#include "support/x_server.h"

namespace {

const std::pair<int, int> DESKTOP{1024, 768};
const std::pair<int, int> FULL_SCREEN{640, 480};

class DummyXorg : public testing::Environment {
public:
    void SetUp() override
    {
        const std::string unavailable = dummyXorgUnavailable();
        if (!unavailable.empty()) {
            const char* ci = std::getenv("CI");
            if (ci != nullptr && std::string(ci) == "true") {
                FAIL() << unavailable;
            }
            // CTest tells a skip by this text (tests/CMakeLists.txt).
            GTEST_SKIP() << "no dummy-driver Xorg here: " << unavailable;
        }
        // The program's guardian outlives it: it comes to this process,
        // which can then see it end.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        char logDirectory[] = "/tmp/kestrabel-xorg-XXXXXX";
        ASSERT_NE(mkdtemp(logDirectory), nullptr);
        logs = logDirectory;
        server = startDummyXorg(XORG_DUMMY_CONFIG, logs);
        ASSERT_FALSE(server.display.empty()) << "Xorg did not start; see " << logs << "/Xorg.log";
        setenv("DISPLAY", server.display.c_str(), 1);
    }

    void TearDown() override
    {
        stopXServer(server);
        if (!logs.empty()) {
            std::filesystem::remove_all(logs);
        }
    }

private:
    XServer server;
    std::string logs;
};

const auto* const dummyXorg = testing::AddGlobalTestEnvironment(new DummyXorg);

// freeglut's game-mode surface: a bare override-redirect window.
const std::string GAME_MODE_TITLE = "FREEGLUT";

class GameMode : public testing::Test {
protected:
    // Ends the program by SIGTERM, on which it gives the desktop its mode
    // back, so that the next test on this server starts from the desktop.
    void TearDown() override
    {
        if (program.child.pid > 0) {
            kill(program.child.pid, SIGTERM);
            waitChild(program.child);
        }
        if (program.display != nullptr) {
            EXPECT_TRUE(desktopRestored()) << "the test left the server in another video mode";
        }
        if (guardian > 0) {
            guardianEnded();
        }
        closeProgram(program);
    }

    // Starts the program, answers Yes and waits until the video mode has
    // switched.
    void switchToFullScreen()
    {
        program = startProgram();
        ASSERT_EQ(videoMode(program.display), DESKTOP);
        ASSERT_TRUE(answerQuestion(program, XK_y));
        ASSERT_TRUE(waitUntil([&] { return videoMode(program.display) == FULL_SCREEN; })) << program.child.err;
        guardian = childProcessOf(program.child.pid);
        ASSERT_NE(guardian, 0) << "no guardian of the desktop's mode";
    }

    // Then waits for the first full-screen frame: GLUT draws only once
    // glutEnterGameMode has returned, having taken the keyboard and sized
    // the surface.
    void enterFullScreen()
    {
        ASSERT_NO_FATAL_FAILURE(switchToFullScreen());
        program.window = waitForWindow(program.display, GAME_MODE_TITLE);
        ASSERT_NE(program.window, 0UL) << program.child.err;
        ASSERT_TRUE(waitForFirstFrame(program)) << program.child.err;
    }

    // Waits until the server shows the desktop's video mode again.
    bool desktopRestored()
    {
        return waitUntil([&] { return videoMode(program.display) == DESKTOP; });
    }

    // Waits until the guardian, which comes to this process once the
    // program has ended, has ended too.
    bool guardianEnded()
    {
        const bool ended = waitUntil([&] { return waitpid(guardian, nullptr, WNOHANG) == guardian; });
        guardian = 0;
        return ended;
    }

    RunningProgram program;
    pid_t guardian = 0; // the program's guardian of the desktop's mode
};

TEST_F(GameMode, YesSwitchesTo640x480AndDrawsTheWholeArmAtThatSize)
{
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    // The surface has the mode's size, not the desktop's.
    const Geometry surface = windowGeometry(program.display, program.window);
    EXPECT_EQ(std::make_pair(surface.width, surface.height), FULL_SCREEN);

    // In a 350x350 window the arm spans at least 41..317 across and its
    // shoulder stays near the bottom; enlarged by 480/350 about the centre
    // that is 136..513 and the lower fifth of the 640x480 picture.
    tapKey(program.display, XK_p);
    ASSERT_TRUE(redrawAfterInput(program));
    const Box arm = litBox(captureVisibleScreen(program.display));
    ASSERT_FALSE(arm.empty()) << "nothing visible";
    EXPECT_GE(arm.left, 130);
    EXPECT_LE(arm.right, 520);
    EXPECT_LE(arm.bottom, 100);
    EXPECT_LT(arm.top, 470);
}

TEST_F(GameMode, TheFullScreenSurfaceIntroducesItselfAsKestrabel)
{
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    expectKestrabelIdentity(program.display, program.window, program.child.pid);
}

TEST_F(GameMode, EscRestoresTheDesktopModeAndEndsWithStatusOne)
{
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    tapKey(program.display, XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    EXPECT_TRUE(desktopRestored());
    EXPECT_TRUE(guardianEnded());
    EXPECT_TRUE(program.child.out.ends_with(CREDITS));
}

// Another client killing the program's connection, as xkill does.
TEST_F(GameMode, KillingTheConnectionStillRestoresTheDesktopMode)
{
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    killClient(program.display, program.window);
    ASSERT_NE(waitChild(program.child), -1) << "still running";
    EXPECT_TRUE(desktopRestored());
    EXPECT_TRUE(guardianEnded());
}

class GameModeSignal : public GameMode, public testing::WithParamInterface<int> {};

// INT, TERM and HUP the program catches and restores the mode itself; for
// the others, a crash among them, its guardian does.
TEST_P(GameModeSignal, RestoresTheDesktopModeAndEndsByTheSignalWithoutCredits)
{
    // At once: the desktop must come back whatever the program is doing.
    ASSERT_NO_FATAL_FAILURE(switchToFullScreen());
    kill(program.child.pid, GetParam());
    const int status = waitChild(program.child);
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, GetParam());
    EXPECT_TRUE(desktopRestored());
    EXPECT_TRUE(guardianEnded());
    EXPECT_EQ(program.child.out.find("Auteur"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, GameModeSignal,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL, SIGSEGV, SIGABRT, SIGUSR1, SIGALRM,
                                         SIGPIPE),
                         [](const testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

class TwoInstances : public GameMode, public testing::WithParamInterface<bool> {};

// A second instance answering Yes while the first holds full screen gets
// the window, so neither can note the other's mode to go back to.
TEST_P(TwoInstances, TheSecondGetsTheWindowAndTheDesktopComesBackInEitherOrder)
{
    const bool firstEndsFirst = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    RunningProgram second = startProgram();
    const XWindow box = waitForWindow(second.display, QUESTION_TITLE);
    ASSERT_NE(box, 0UL);
    // The first holds the keyboard: the answer goes to the box itself.
    sendKey(second.display, box, XK_y);
    second.window = waitForWindow(second.display, WINDOW_TITLE);
    EXPECT_NE(second.window, 0UL) << "the second instance has no window; stderr: " << second.child.err;
    EXPECT_EQ(childProcessOf(second.child.pid), 0) << "the second instance guards a mode it did not switch";
    EXPECT_EQ(videoMode(program.display), FULL_SCREEN);

    const auto endFirst = [&] {
        tapKey(program.display, XK_Escape);
        EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    };
    const auto endSecond = [&] {
        kill(second.child.pid, SIGTERM);
        EXPECT_NE(waitChild(second.child), -1);
    };
    if (firstEndsFirst) {
        endFirst();
        endSecond();
    } else {
        endSecond();
        endFirst();
    }
    EXPECT_TRUE(desktopRestored());
    closeProgram(second);
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoInstances, testing::Bool(), [](const testing::TestParamInfo<bool>& order) {
    return std::string(order.param ? "FirstEndsFirst" : "SecondEndsFirst");
});

// In a window the program switches nothing, so it guards nothing: a mode
// the user chooses meanwhile stays when it ends, however it ends.
TEST_F(GameMode, InAWindowLeavesTheUsersModeChangeAlone)
{
    program = launchProgram();
    ASSERT_NE(program.window, 0UL) << program.child.err;
    EXPECT_EQ(childProcessOf(program.child.pid), 0) << "a guardian in window mode";
    ASSERT_TRUE(switchVideoMode(program.display, FULL_SCREEN.first, FULL_SCREEN.second));
    kill(program.child.pid, SIGKILL);
    ASSERT_NE(waitChild(program.child), -1);
    EXPECT_EQ(videoMode(program.display), FULL_SCREEN);
    ASSERT_TRUE(switchVideoMode(program.display, DESKTOP.first, DESKTOP.second));
}

// A box that opened while another instance held the keyboard in full
// screen takes keys once that one has ended.
TEST_F(GameMode, ASecondInstancesBoxAnswersOnceTheFirstHasEnded)
{
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    RunningProgram second = startProgram();
    ASSERT_NE(waitForWindow(second.display, QUESTION_TITLE), 0UL);
    tapKey(program.display, XK_Escape); // to the first, which holds the keyboard
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    EXPECT_TRUE(desktopRestored());
    ASSERT_TRUE(answerQuestion(second, XK_n)) << "the box has not got the keyboard";
    EXPECT_TRUE(waitForArmWindow(second)) << second.child.err;
    closeProgram(second);
}

} // namespace
