// SPDX-License-Identifier: MIT
// The Windows build, kestrabel.exe, run under Wine on the test display and
// driven as a user would: through the X windows Wine makes for its box and
// its window.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/gl_driver.h"
#include "support/running_program.h"
#include "support/virtual_display.h"
#include "support/wait.h"

namespace {

const std::string WINE = "/usr/lib/wine/wine64";
const std::string WINESERVER = "/usr/lib/wine/wineserver";

// Runs a Wine tool to its end; whether it succeeded.
bool runWine(const std::vector<std::string>& argv, int timeoutMs)
{
    ChildProcess tool = startChild(argv);
    const int status = waitChild(tool, timeoutMs);
    stopChild(tool);
    return exitCode(status) == 0;
}

// The processes running in the tests' Wine prefix, wineserver included.
std::vector<pid_t> wineProcesses()
{
    const std::string prefixEntry = std::string("WINEPREFIX=") + WINE_PREFIX;
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream environ(entry.path() / "environ");
        std::string variable;
        while (std::getline(environ, variable, '\0')) {
            if (variable == prefixEntry) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
        }
    }
    return found;
}

// Wine, set up once for the whole run: a prefix of the tests' own, created
// on the first run, and a wineserver that stays up between the programs,
// so that each start costs only the program's own.
class Wine : public testing::Environment {
public:
    void SetUp() override
    {
        std::string unavailable;
        if (!std::filesystem::exists(WINE)) {
            unavailable = WINE + " is not installed (Debian's wine64)";
        } else if (!std::filesystem::exists(KESTRABEL_WINDOWS_EXECUTABLE)) {
            unavailable = std::string(KESTRABEL_WINDOWS_EXECUTABLE) + " is not built (./scripts/windows)";
        }
        if (!unavailable.empty()) {
            const char* ci = std::getenv("CI");
            if (ci != nullptr && std::string(ci) == "true") {
                FAIL() << unavailable;
            }
            // CTest tells a skip by this text (tests/CMakeLists.txt).
            GTEST_SKIP() << "no Wine here: " << unavailable;
        }
        setenv("WINEPREFIX", WINE_PREFIX, 1);
        setenv("WINEDEBUG", "-all", 1);
        // A server left over from an earlier run would refuse a new one.
        runWine({WINESERVER, "--kill"}, 10000);
        std::filesystem::create_directories(WINE_PREFIX);
        ASSERT_TRUE(runWine({WINESERVER, "--persistent"}, 10000)) << "wineserver did not start";
        started = true;
        if (!std::filesystem::exists(std::string(WINE_PREFIX) + "/system.reg")) {
            ASSERT_TRUE(runWine({WINE, "wineboot", "--init"}, 120000)) << "wineboot failed";
        }
    }

    void TearDown() override
    {
        if (started) {
            runWine({WINESERVER, "--kill"}, 10000);
            EXPECT_TRUE(waitUntil([] { return wineProcesses().empty(); }, 10000)) << "Wine is still running";
        }
    }

private:
    bool started = false;
};

const auto* const virtualDisplay = testing::AddGlobalTestEnvironment(new VirtualDisplay);
const auto* const wine = testing::AddGlobalTestEnvironment(new Wine);

// What the program printed, with the C runtime's CRLF line ends as LF.
std::string withoutCarriageReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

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

class WindowsProgram : public testing::Test {
protected:
    void TearDown() override { closeProgram(program); }

    void start() { program = startCommand({WINE, KESTRABEL_WINDOWS_EXECUTABLE}); }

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
}

TEST_F(WindowsProgram, YesGivesFullScreenOrTheWindowWithTheArmDrawn)
{
    start();
    ASSERT_NO_FATAL_FAILURE(answer(XK_y));
    // freeglut's full-screen window is titled FREEGLUT; where full screen
    // is impossible the program falls back to its window.
    ASSERT_TRUE(waitUntil(
        [&] {
            program.window = findWindow(program.display, "FREEGLUT");
            if (program.window == 0) {
                program.window = findWindow(program.display, WINDOW_TITLE);
            }
            return program.window != 0;
        },
        30000))
        << program.child.err;
    ASSERT_TRUE(waitForFirstFrame(program));
    EXPECT_TRUE(armShows(program));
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
