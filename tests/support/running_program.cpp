// SPDX-License-Identifier: MIT
#include "support/running_program.h"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include "support/wait.h"

// Starts the program under test, pairs the child with the test's own X connection, and drives it
// with keys, exposures and a watch on its frames. The start functions all end in connectTo, which
// leaves window at 0. waitForArmWindow then fills in window and frames, which the redraw and
// resume helpers need, so it must have succeeded before they are called. closeProgram ends the
// child before it drops the connection.
std::string kestrabelPath()
{
    // A variable set to nothing counts as unset.
    const char* chosen = std::getenv("KESTRABEL_EXECUTABLE");
    return chosen != nullptr && *chosen != '\0' ? chosen : KESTRABEL_PATH;
}

namespace {

const std::string PROGRAM_NAME = "kestrabel";

} // namespace

bool isTheProgramItself(pid_t process)
{
    // A forked copy keeps its parent's name, so the parent decides: in a chain sh, kestrabel,
    // kestrabel, the second is the program and the third its fork.
    return commandName(process) == PROGRAM_NAME && commandName(parentOf(process)) != PROGRAM_NAME;
}

bool forkedByTheProgram(pid_t process)
{
    return commandName(parentOf(process)) == PROGRAM_NAME;
}

namespace {

RunningProgram connectTo(const ChildProcess& child)
{
    RunningProgram program;
    program.child = child;
    program.display = openTestDisplay();
    return program;
}

} // namespace

RunningProgram startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            Output output)
{
    std::vector<std::string> argv{kestrabelPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return connectTo(startChild(argv, environment, output));
}

RunningProgram startCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    return connectTo(startChild(argv, environment));
}

RunningProgram startShellProgram(const std::string& commandLine, const std::vector<std::string>& environment)
{
    // After -c, sh takes the argument that follows the command line as $0, which keeps the path
    // out of the shell text.
    return connectTo(startChild({"/bin/sh", "-c", commandLine, kestrabelPath()}, environment));
}

RunningProgram startRedirectedProgram(const std::string& redirections, const std::vector<std::string>& environment)
{
    // With exec the shell becomes the program, so the child's process number is the program's own.
    return startShellProgram("exec \"$0\" " + redirections, environment);
}

bool answerQuestion(RunningProgram& program, XKeySym key)
{
    const XWindow box = waitForWindow(program.display, QUESTION_TITLE);
    // No key is sent unless the box appeared and got the focus.
    if (box == 0 || !waitForFocus(program.display, box)) {
        return false;
    }
    tapKey(program.display, key);
    return true;
}

bool waitForArmWindow(RunningProgram& program)
{
    program.window = waitForWindow(program.display, WINDOW_TITLE);
    if (program.window == 0) {
        return false;
    }
    focusWindow(program.display, program.window);
    return waitForFirstFrame(program);
}

bool waitForFirstFrame(RunningProgram& program)
{
    program.frames = watchFrames(program.display, program.window);
    return waitForFrame(program.frames);
}

RunningProgram launchProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    RunningProgram program = startProgram(arguments, environment);
    // Failure is not returned: window stays 0 when the question or the arm's window did not
    // appear.
    if (answerQuestion(program, XK_n)) {
        waitForArmWindow(program);
    }
    return program;
}

void disconnectFromProgram(RunningProgram& program)
{
    // The watch was set up on this display, so it ends before the connection closes.
    stopWatchingFrames(program.frames);
    if (program.display != nullptr) {
        closeTestDisplay(program.display);
        program.display = nullptr;
    }
}

void closeProgram(RunningProgram& program)
{
    stopChild(program.child);
    disconnectFromProgram(program);
}

bool redrawAfterInput(RunningProgram& program)
{
    // The first frame may have been under way before the call; the second
    // comes from a later turn of GLUT's loop, which began after the first
    // frame's swap.
    for (int frame = 0; frame < 2; ++frame) {
        // Forgetting comes before the exposure, so a frame seen earlier cannot satisfy the wait.
        forgetFrames(program.frames);
        exposeWindow(program.display, program.window);
        if (!waitForFrame(program.frames)) {
            return false;
        }
    }
    return true;
}

Image redrawnPicture(RunningProgram& program)
{
    if (!redrawAfterInput(program)) {
        // ADD_FAILURE, since GoogleTest's ASSERT macros cannot be used in a function that returns
        // a value.
        ADD_FAILURE() << "the window was not redrawn";
        return {};
    }
    return captureWindow(program.display, program.window);
}

bool pictureChangesFrom(RunningProgram& program, const Image& picture, int timeoutMs)
{
    return waitUntil([&] { return captureWindow(program.display, program.window).pixels != picture.pixels; },
                     timeoutMs);
}

// No edge of the arm's outline moves faster than this in a 350x350 window:
// the shoulder, the elbow and a finger turning together, near the eye.
constexpr double MAX_PIXELS_PER_MS = 0.25;

void expectArmMovedAtMost(const Image& before, const Image& after, double ranMs)
{
    // After 100 ms each edge of the lit box may be off by 2 + 0.25 * 100 = 27 pixels.
    const double tolerance = 2 + MAX_PIXELS_PER_MS * ranMs;
    const Box from = litBox(before);
    const Box to = litBox(after);
    EXPECT_NEAR(to.left, from.left, tolerance) << "ran for " << ranMs << " ms";
    EXPECT_NEAR(to.right, from.right, tolerance) << "ran for " << ranMs << " ms";
    EXPECT_NEAR(to.bottom, from.bottom, tolerance) << "ran for " << ranMs << " ms";
    EXPECT_NEAR(to.top, from.top, tolerance) << "ran for " << ranMs << " ms";
}

void expectResumesWithoutAJump(RunningProgram& program, const Image& atPause)
{
    // Taken before the resuming key, and read again after the capture, so ranMs is never shorter
    // than the time the arm really moved.
    const auto resumed = std::chrono::steady_clock::now();
    forgetFrames(program.frames);
    tapKey(program.display, XK_P);
    ASSERT_TRUE(waitForFrame(program.frames)) << "no frames after resuming";
    tapKey(program.display, XK_p);
    // The redraw also waits until the pausing key was handled, so the picture shows the arm at
    // rest.
    const Image after = redrawnPicture(program);
    const double ranMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - resumed).count();
    expectArmMovedAtMost(atPause, after, ranMs);
}

int exitCode(int waitStatus)
{
    // The -1 is tested first because it is no status to decode. On Linux an exit with 3 arrives as
    // 0x300 and gives 3.
    return waitStatus != -1 && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}
