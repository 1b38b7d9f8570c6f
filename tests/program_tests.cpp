// The real executable on the virtual display, driven with real key events.
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/gl_driver.h"
#include "support/running_program.h"
#include "support/virtual_display.h"

// After GoogleTest, whose names Xlib's macros would break.
#include <GL/freeglut.h>

namespace {

const auto* const virtualDisplay = testing::AddGlobalTestEnvironment(new VirtualDisplay);

const std::string KEY_HELP = "\nTouches :\n"
                             "\ta - Activation/Arret de l'antialiasing\n"
                             "\tp - Mode pause\n"
                             "\tESC - Quitter\n";

// The driver strings that a GLUT window on the test display reports.
std::string driverIdentification()
{
    static std::string text;
    if (!text.empty()) {
        return text;
    }
    int argc = 1;
    char name[] = "program_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutCreateWindow("driver strings");
    keepGlDriverLoaded();
    for (const GLenum query : {GLenum{GL_VENDOR}, GLenum{GL_RENDERER}, GLenum{GL_VERSION}}) {
        text += reinterpret_cast<const char*>(glGetString(query));
        text += '\n';
    }
    glutExit();
    return text;
}

class Program : public testing::Test {
protected:
    void TearDown() override { closeProgram(program); }

    void launch(const std::vector<std::string>& arguments = {}, const std::vector<std::string>& environment = {})
    {
        program = launchProgram(arguments, environment);
        ASSERT_NE(program.window, 0UL) << "no window; stderr: " << program.child.err;
    }

    // Presses Esc and expects the program to end with status 1.
    void quit()
    {
        tapKey(program.display, XK_Escape);
        EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    }

    void tap(XKeySym key) { tapKey(program.display, key); }

    // Redraws the paused picture, as uncovering the window would.
    Image redrawnPicture()
    {
        exposeWindow(program.display, program.window);
        return settledPicture(program);
    }

    RunningProgram program;
};

TEST_F(Program, PrintsTheBannerAndOnEscTheCreditsLastWithStatusOne)
{
    const std::string expected = driverIdentification() + KEY_HELP + CREDITS;
    launch();
    quit();
    // Standard output is a pipe here, so nothing reaches it before the exit.
    EXPECT_EQ(program.child.out, expected);
}

// On a terminal the banner would show at once: it must not come before the
// answer, nor any window before the question.
TEST_F(Program, AsksFirstAndPrintsOnlyOnceTheWindowExists)
{
    program = startProgram({}, {}, true);
    const XWindow box = waitForWindow(program.display, QUESTION_TITLE);
    ASSERT_NE(box, 0UL);
    sleepMs(200);
    drainOutput(program.child);
    EXPECT_EQ(program.child.out, "");
    EXPECT_EQ(findWindow(program.display, WINDOW_TITLE), 0UL);
    EXPECT_EQ(topLevelWindows(program.display), std::vector<XWindow>{box});

    ASSERT_TRUE(answerQuestion(program, XK_n));
    ASSERT_TRUE(waitForArmWindow(program));
    EXPECT_EQ(findWindow(program.display, QUESTION_TITLE), 0UL) << "the box outlived the answer";
    drainOutput(program.child);
    EXPECT_EQ(program.child.out, driverIdentification() + KEY_HELP);
    quit();
}

// Xvfb cannot switch video modes, so Yes falls back to the same window.
TEST_F(Program, YesWhereGameModeIsImpossibleGivesTheWindow)
{
    program = startProgram();
    ASSERT_TRUE(answerQuestion(program, XK_y));
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    const Geometry geometry = windowGeometry(program.display, program.window);
    EXPECT_EQ(std::make_pair(geometry.width, geometry.height), std::make_pair(350, 350));
    quit();
    EXPECT_EQ(program.child.out, driverIdentification() + KEY_HELP + CREDITS);
}

// The box must open where GLUT will, even when DISPLAY names another server.
TEST_F(Program, AsksOnTheDisplayThatTheDisplayOptionNames)
{
    launch({"-display", std::getenv("DISPLAY")}, {"DISPLAY=:999"});
    quit();
}

struct WindowCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const WindowCase& windowCase, std::ostream* out)
{
    *out << windowCase.name;
}

class ProgramWindow : public Program, public testing::WithParamInterface<WindowCase> {};

// GLUT reads its own options first; the program's size and place still win.
const WindowCase WINDOW_CASES[] = {
    {"NoOptions", {}},
    {"GeometryOption", {"-geometry", "200x120+5+7"}},
    {"UnknownArgument", {"--fullscreen", "extra"}},
};

TEST_P(ProgramWindow, Is350By350At100100WithItsTitle)
{
    launch(GetParam().arguments);
    const Geometry geometry = windowGeometry(program.display, program.window);
    EXPECT_EQ(geometry.x, 100);
    EXPECT_EQ(geometry.y, 100);
    EXPECT_EQ(geometry.width, 350);
    EXPECT_EQ(geometry.height, 350);
    EXPECT_EQ(windowTitle(program.display, program.window), WINDOW_TITLE);
    EXPECT_FALSE(litBox(captureWindow(program.display, program.window)).empty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, ProgramWindow, testing::ValuesIn(WINDOW_CASES),
                         [](const testing::TestParamInfo<WindowCase>& c) { return std::string(c.param.name); });

TEST_F(Program, PictureMovesWhileRunning)
{
    launch();
    const Image first = captureWindow(program.display, program.window);
    sleepMs(300);
    EXPECT_NE(captureWindow(program.display, program.window).pixels, first.pixels);
}

// freeglut reports the frames swapped every 100 ms with GLUT_FPS set, but
// only from inside a swap: no report means no frame.
TEST_F(Program, PauseStopsTheFramesAndResumesWhereTheArmStopped)
{
    launch({}, {"GLUT_FPS=100"});
    ASSERT_TRUE(waitForOutput(program.child, "FPS", true));
    tap(XK_p);
    sleepMs(300);
    const Image atPause = settledPicture(program);
    drainOutput(program.child);
    program.child.err.clear();
    sleepMs(1500);
    drainOutput(program.child);
    EXPECT_EQ(program.child.err, "") << "frames were drawn while paused";

    // Resume and pause again at once: after a pause this long, a jump would
    // move the shoulder alone by more than 20 degrees.
    tap(XK_P);
    tap(XK_p);
    const Box before = litBox(atPause);
    const Box after = litBox(settledPicture(program));
    EXPECT_NEAR(after.left, before.left, 8);
    EXPECT_NEAR(after.right, before.right, 8);
    EXPECT_NEAR(after.bottom, before.bottom, 8);
    EXPECT_NEAR(after.top, before.top, 8);

    tap(XK_P);
    EXPECT_TRUE(waitForOutput(program.child, "FPS", true)) << "no frames after resuming";
}

// OpenGL's default blend function ignores the coverage that line smoothing
// writes into alpha, so smoothed lines come out wider and still pure white.
TEST_F(Program, AntialiasingWidensTheLinesInPureWhiteAndAgainRestoresThePicture)
{
    launch();
    tap(XK_p);
    const Image sharp = redrawnPicture();

    tap(XK_a);
    sleepMs(300);
    EXPECT_EQ(captureWindow(program.display, program.window).pixels, sharp.pixels) << "a key redrew the paused picture";
    const Image smooth = redrawnPicture();
    EXPECT_GT(countLit(smooth), countLit(sharp) * 3 / 2);
    for (const std::uint32_t pixel : smooth.pixels) {
        ASSERT_TRUE(pixel == 0 || pixel == WHITE) << std::hex << pixel;
    }

    tap(XK_A);
    EXPECT_EQ(redrawnPicture().pixels, sharp.pixels);
    quit();
}

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

void PrintTo(const NoDisplayCase& noDisplay, std::ostream* out)
{
    *out << noDisplay.name;
}

class ProgramWithoutDisplay : public testing::TestWithParam<NoDisplayCase> {};

const NoDisplayCase NO_DISPLAY_CASES[] = {
    {"DisplayUnset", {}, {"DISPLAY="}},
    {"DisplayOptionNamesNoServer", {"-display", ":999"}, {}},
};

TEST_P(ProgramWithoutDisplay, EndsWithGlutsErrorAndNothingOnStandardOutput)
{
    std::vector<std::string> argv{kestrabelPath()};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ChildProcess child = startChild(argv, GetParam().environment);
    const int status = waitChild(child);
    stopChild(child);
    ASSERT_NE(status, -1) << "still running";
    EXPECT_NE(exitCode(status), 0);
    EXPECT_NE(child.err.find("failed to open display"), std::string::npos) << child.err;
    EXPECT_EQ(child.out, "");
}

INSTANTIATE_TEST_SUITE_P(Environments, ProgramWithoutDisplay, testing::ValuesIn(NO_DISPLAY_CASES),
                         [](const testing::TestParamInfo<NoDisplayCase>& c) { return std::string(c.param.name); });

} // namespace
