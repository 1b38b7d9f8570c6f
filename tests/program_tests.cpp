// SPDX-License-Identifier: MIT
// The real executable on the virtual display, driven with real key events.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include "support/gl_driver.h"
#include "support/named_cases.h"
#include "support/running_program.h"
#include "support/virtual_display.h"
#include "support/wait.h"
#include "support/window_identity.h"

namespace {

const auto* const virtualDisplay = testing::AddGlobalTestEnvironment(new VirtualDisplay);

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

    RunningProgram program;
};

// Standard output is a pipe here: each block reaches it as it is printed.
TEST_F(Program, PrintsTheBannerAndOnEscTheCreditsLastWithStatusOne)
{
    launch();
    drainOutput(program.child);
    EXPECT_EQ(program.child.out, driverIdentification() + KEY_HELP) << "the banner has not reached the pipe";
    quit();
    EXPECT_EQ(program.child.out, driverIdentification() + KEY_HELP + CREDITS);
}

class ProgramEndedBySignal : public Program, public testing::WithParamInterface<int> {};

TEST_P(ProgramEndedBySignal, LeavesTheBannerItPrinted)
{
    launch();
    kill(program.child.pid, GetParam());
    ASSERT_NE(waitChild(program.child), -1) << "still running";
    EXPECT_EQ(program.child.out, driverIdentification() + KEY_HELP);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramEndedBySignal, testing::Values(SIGINT, SIGTERM, SIGHUP), SignalName{});

struct RedirectionCase : NamedCase<RedirectionCase> {
    std::string redirections; // as on a shell's command line
    std::vector<std::string> environment;
    int closed; // the standard descriptor those close
};

// Whether the process's descriptor is /dev/null, opened for reading and
// writing.
bool isNullReadWrite(pid_t pid, int fd)
{
    const std::string path = "/proc/" + std::to_string(pid);
    std::error_code error;
    if (std::filesystem::read_symlink(path + "/fd/" + std::to_string(fd), error) != "/dev/null") {
        return false;
    }
    std::ifstream info(path + "/fdinfo/" + std::to_string(fd));
    std::string field;
    while (info >> field) {
        if (field == "flags:") {
            std::string octal;
            info >> octal;
            return (std::stoi(octal, nullptr, 8) & O_ACCMODE) == O_RDWR;
        }
    }
    return false;
}

class ProgramRedirected : public Program, public testing::WithParamInterface<RedirectionCase> {};

// A closed standard descriptor would be taken by the X connection; the
// environments make libraries write warnings on standard error.
const RedirectionCase REDIRECTION_CASES[] = {
    {"StdinClosed", "<&-", {}, 0},
    {"StdoutClosed", ">&-", {}, 1},
    {"StderrClosed", "2>&-", {}, 2},
    {"StderrClosedUnderAnUnknownLocale", "2>&-", {"LC_ALL=garbage"}, 2},
    {"StderrClosedUnderDriverMessages", "2>&-", {"LIBGL_DEBUG=verbose"}, 2},
};

// The closed descriptor is /dev/null in the program and in the box's
// process, whose standard descriptors are all /dev/null.
TEST_P(ProgramRedirected, AsksShowsTheArmAndEndsOnEscAsUsual)
{
    program = startRedirectedProgram(GetParam().redirections, GetParam().environment);
    ASSERT_NE(waitForWindow(program.display, QUESTION_TITLE), 0UL) << program.child.err;
    EXPECT_TRUE(isNullReadWrite(program.child.pid, GetParam().closed));
    const pid_t box = childProcessOf(program.child.pid);
    ASSERT_NE(box, 0) << "the box has no process of its own";
    for (const int fd : {0, 1, 2}) {
        EXPECT_TRUE(isNullReadWrite(box, fd)) << "the box's descriptor " << fd;
    }
    ASSERT_TRUE(answerQuestion(program, XK_n)) << program.child.err;
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    quit();
}

INSTANTIATE_TEST_SUITE_P(Redirections, ProgramRedirected, testing::ValuesIn(REDIRECTION_CASES), CaseName{});

struct StartupCase : NamedCase<StartupCase> {
    RunningProgram (*start)();
    std::string saidOnce; // on standard error, exactly once, or empty
};

class ProgramStartedAmiss : public Program, public testing::WithParamInterface<StartupCase> {
protected:
    void TearDown() override
    {
        XDisplay* display = openTestDisplay();
        setRootWindowReference(display, "_NET_SUPPORTING_WM_CHECK", 0);
        closeTestDisplay(display);
        Program::TearDown();
    }
};

// What the world around the program may have done before it starts: the
// program asks, shows the arm and ends on Esc as usual, and says what it
// could not do once.
const StartupCase STARTUP_CASES[] = {
    {"StdoutFull", [] { return startRedirectedProgram(">/dev/full"); },
     "kestrabel: cannot write to standard output: No space left on device\n"},
    {"StdoutAPipeWithoutReader", [] { return startProgram({}, {}, Output::PIPE_WITHOUT_READER); },
     "kestrabel: cannot write to standard output: Broken pipe\n"},
    // As a window manager that crashed leaves the root: its check window gone.
    {"StaleWindowManagerCheck",
     [] {
         XDisplay* display = openTestDisplay();
         setRootWindowReference(display, "_NET_SUPPORTING_WM_CHECK", 0x1FFFFF);
         closeTestDisplay(display);
         return startProgram();
     },
     ""},
    // The same on the display that -display names, DISPLAY naming none.
    {"StaleWindowManagerCheckOnTheNamedDisplay",
     [] {
         XDisplay* display = openTestDisplay();
         setRootWindowReference(display, "_NET_SUPPORTING_WM_CHECK", 0x1FFFFF);
         closeTestDisplay(display);
         return startProgram({"-display", std::getenv("DISPLAY")}, {"DISPLAY=:999"});
     },
     ""},
};

TEST_P(ProgramStartedAmiss, AsksShowsTheArmAndEndsOnEscWithStatusOne)
{
    program = GetParam().start();
    ASSERT_TRUE(answerQuestion(program, XK_n)) << program.child.err;
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    quit();
    const std::string& err = program.child.err;
    EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
    const std::string& message = GetParam().saidOnce;
    if (message.empty()) {
        EXPECT_EQ(err, "");
        return;
    }
    const std::size_t first = err.find(message);
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(message, first + 1), std::string::npos) << "said more than once: " << err;
}

INSTANTIATE_TEST_SUITE_P(Environments, ProgramStartedAmiss, testing::ValuesIn(STARTUP_CASES), CaseName{});

// Whether the process has mapped a file whose name holds one of the parts.
bool mapsAnyOf(pid_t pid, const std::vector<std::string>& parts)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        for (const std::string& part : parts) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// Whether the process has Mesa's GL driver mapped.
bool mapsTheGlDriver(pid_t pid)
{
    return mapsAnyOf(pid, {"libGLX_mesa", "_dri.so"});
}

// Where the process sleeps in the kernel, as /proc tells: a name with
// "pipe" in it while it waits to read a pipe (pipe_read, anon_pipe_read or
// pipe_wait, as kernels name it).
std::string waitChannel(pid_t pid)
{
    std::ifstream channel("/proc/" + std::to_string(pid) + "/wchan");
    std::string name;
    channel >> name;
    return name;
}

// Whether the process has loaded the GL driver and waits for the box's
// answer: GLUT has started, and the program is where it would print too
// soon.
bool waitsForTheAnswerWithGlutStarted(pid_t pid)
{
    return mapsTheGlDriver(pid) && waitChannel(pid).find("pipe") != std::string::npos;
}

// On a terminal the banner would show at once: it must not come before the
// answer, nor any window before the question.
TEST_F(Program, AsksFirstAndPrintsOnlyOnceTheWindowExists)
{
    program = startProgram({}, {}, Output::TERMINAL);
    const XWindow box = waitForWindow(program.display, QUESTION_TITLE);
    ASSERT_NE(box, 0UL);
    ASSERT_TRUE(waitUntil([&] { return waitsForTheAnswerWithGlutStarted(program.child.pid); }));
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

// The box comes up before GLUT's and GL's libraries load, and so before
// the GL driver: while the box waits for its map, which this test, as the
// window manager, holds back, the program waits for the box's word and has
// loaded none of them; once the box is shown, it loads them.
TEST_F(Program, ShowsTheBoxBeforeLoadingTheGlLibraries)
{
    XDisplay* windowManager = openTestDisplay();
    redirectMapRequests(windowManager, true);
    program = startProgram();
    const XWindow box = waitForMapRequest(windowManager);
    ASSERT_NE(box, 0UL) << program.child.err;
    EXPECT_TRUE(waitUntil([&] { return waitChannel(program.child.pid).find("pipe") != std::string::npos; }))
        << "not waiting for the box: " << waitChannel(program.child.pid);
    EXPECT_FALSE(mapsAnyOf(program.child.pid, {"libglut", "libGL"})) << "GLUT or GL came before the box";
    mapWindow(windowManager, box);
    redirectMapRequests(windowManager, false);
    closeTestDisplay(windowManager);
    EXPECT_TRUE(waitUntil([&] { return mapsTheGlDriver(program.child.pid); })) << "no driver after the box";
    ASSERT_TRUE(answerQuestion(program, XK_n));
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    quit();
}

// Xvfb cannot switch video modes, so Yes falls back to the same window,
// silently: nothing had to guard a mode that never switches.
TEST_F(Program, YesWhereGameModeIsImpossibleGivesTheWindow)
{
    program = startProgram();
    ASSERT_TRUE(answerQuestion(program, XK_y));
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    const Geometry geometry = windowGeometry(program.display, program.window);
    EXPECT_EQ(std::make_pair(geometry.width, geometry.height), std::make_pair(350, 350));
    quit();
    EXPECT_EQ(program.child.out, driverIdentification() + KEY_HELP + CREDITS);
    EXPECT_EQ(program.child.err, "");
}

// The box must open where GLUT will, even when DISPLAY names another server.
TEST_F(Program, AsksOnTheDisplayThatTheDisplayOptionNames)
{
    launch({"-display", std::getenv("DISPLAY")}, {"DISPLAY=:999"});
    quit();
}

struct WindowCase : NamedCase<WindowCase> {
    std::vector<std::string> arguments;
};

class ProgramWindow : public Program, public testing::WithParamInterface<WindowCase> {};

// GLUT reads its own options first; the program's size and place still win.
const WindowCase WINDOW_CASES[] = {
    {"NoOptions", {}},
    {"GeometryOption", {"-geometry", "200x120+5+7"}},
    {"UnknownArgument", {"--fullscreen", "extra"}},
    // GLUT takes "-display" as the geometry here: the box must not ask on :999.
    {"DisplayOptionAsTheGeometry", {"-geometry", "-display", ":999"}},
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

INSTANTIATE_TEST_SUITE_P(Arguments, ProgramWindow, testing::ValuesIn(WINDOW_CASES), CaseName{});

TEST_F(Program, WindowIntroducesItselfAsKestrabel)
{
    launch();
    expectKestrabelIdentity(program.display, program.window, program.child.pid);
}

TEST_F(Program, PictureMovesWhileRunning)
{
    launch();
    EXPECT_TRUE(pictureChangesFrom(program, captureWindow(program.display, program.window)));
}

TEST_F(Program, PauseStopsTheFramesAndResumesWhereTheArmStopped)
{
    launch();
    tap(XK_p);
    const Image atPause = redrawnPicture(program);
    EXPECT_LE(countFrames(program.frames, 1500), FRAMES_AFTER_REDRAW) << "frames were drawn while paused";
    expectResumesWithoutAJump(program, atPause);
}

// OpenGL's default blend function ignores the coverage that line smoothing
// writes into alpha, so smoothed lines come out wider and still pure white.
TEST_F(Program, AntialiasingWidensTheLinesInPureWhiteAndAgainRestoresThePicture)
{
    launch();
    tap(XK_p);
    const Image sharp = redrawnPicture(program);

    // That the key asks for no frame itself is checked in-process
    // (Keys.KeysAskForNoRedisplay): here a forced redraw may still be on
    // its way and would show the key's effect.
    tap(XK_a);
    const Image smooth = redrawnPicture(program);
    EXPECT_GT(countLit(smooth), countLit(sharp) * 3 / 2);
    for (const std::uint32_t pixel : smooth.pixels) {
        ASSERT_TRUE(pixel == 0 || pixel == WHITE) << std::hex << pixel;
    }

    tap(XK_A);
    EXPECT_EQ(redrawnPicture(program).pixels, sharp.pixels);
    quit();
}

struct BoxEnding : NamedCase<BoxEnding> {
    void (*end)(RunningProgram& program, XWindow box);
};

class ProgramWhoseBoxEnds : public Program, public testing::WithParamInterface<BoxEnding> {};

// The box runs in a process of its own: whatever becomes of it, the program
// takes it as No and goes on to its window.
const BoxEnding BOX_ENDINGS[] = {
    {"DestroyedByAnotherClient", [](RunningProgram& program, XWindow box) { destroyWindow(program.display, box); }},
    {"ItsConnectionKilled", [](RunningProgram& program, XWindow box) { killClient(program.display, box); }},
    {"ItsProcessKilled",
     [](RunningProgram& program, XWindow /*box*/) {
         const pid_t asking = childProcessOf(program.child.pid);
         ASSERT_GT(asking, 0) << "the box has no process of its own";
         kill(asking, SIGKILL);
     }},
};

TEST_P(ProgramWhoseBoxEnds, GoesOnToTheWindow)
{
    program = startProgram();
    const XWindow box = waitForWindow(program.display, QUESTION_TITLE);
    ASSERT_NE(box, 0UL);
    ASSERT_NO_FATAL_FAILURE(GetParam().end(program, box));
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    quit();
}

INSTANTIATE_TEST_SUITE_P(Endings, ProgramWhoseBoxEnds, testing::ValuesIn(BOX_ENDINGS), CaseName{});

// The kestrabel command as a user may have put it: elsewhere than where it
// was installed.
class Launcher : public Program {
protected:
    void SetUp() override { std::filesystem::create_directories(command.parent_path()); }

    void TearDown() override
    {
        Program::TearDown();
        std::filesystem::remove_all(directory);
    }

    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("kestrabel-launcher-" + std::to_string(getpid()));
    const std::filesystem::path command = directory / "bin" / "kestrabel";
};

// A symbolic link to it finds the program beside the command itself.
TEST_F(Launcher, StartedThroughASymbolicLinkRunsTheProgram)
{
    std::filesystem::create_symlink(kestrabelPath(), command);
    program = startCommand({command.string()});
    ASSERT_TRUE(answerQuestion(program, XK_n)) << program.child.err;
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    quit();
}

// Copied alone, it says that the program is missing and ends with status
// 1, and its box goes with it.
TEST_F(Launcher, WithoutTheProgramSaysSoAndTakesItsBoxAway)
{
    std::filesystem::copy_file(kestrabelPath(), command);
    program = startCommand({command.string()});
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    EXPECT_EQ(program.child.err,
              "kestrabel: cannot load the program: " + directory.string() +
                  "/bin/../libexec/kestrabel/kestrabel.so: cannot open shared object file: No such file or "
                  "directory\n");
    EXPECT_TRUE(waitUntilGone(program.display, QUESTION_TITLE));
}

// With another library where the program's should lie, it says that the
// program is missing from it and ends with status 1.
TEST_F(Launcher, WithAnotherLibraryInThePlaceOfTheProgramsSaysSo)
{
    Dl_info found{}; // the C library's maths, as any other library
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "cos"), &found), 0);
    const std::filesystem::path library = directory / "libexec/kestrabel/kestrabel.so";
    std::filesystem::create_directories(library.parent_path());
    std::filesystem::copy_file(found.dli_fname, library);
    std::filesystem::copy_file(kestrabelPath(), command);
    program = startCommand({command.string()});
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    EXPECT_NE(program.child.err.find("kestrabel: cannot load the program: "), std::string::npos) << program.child.err;
    EXPECT_NE(program.child.err.find("undefined symbol: runProgram"), std::string::npos) << program.child.err;
}

// How many bytes of an ELF file its loadable segments map, from its start.
std::uintmax_t loadedBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    file.read(reinterpret_cast<char*>(&header), sizeof header);
    std::uintmax_t loaded = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        file.seekg(static_cast<std::streamoff>(header.e_phoff + static_cast<std::uint64_t>(i) * sizeof segment));
        file.read(reinterpret_cast<char*>(&segment), sizeof segment);
        if (segment.p_type == PT_LOAD) {
            loaded = std::max<std::uintmax_t>(loaded, segment.p_offset + segment.p_filesz);
        }
    }
    return loaded;
}

// With its library cut short, as by a full disk during an update or a
// broken package, it says that the library is damaged and ends with status
// 1, whether the cut leaves only its headers or all but the last byte that
// it maps:
// dlopen would map it all the same, and the missing pages would kill it by
// SIGBUS.
TEST_F(Launcher, WithItsLibraryCutShortSaysItIsDamaged)
{
    const std::filesystem::path installed =
        std::filesystem::path(kestrabelPath()).parent_path() / "../libexec/kestrabel/kestrabel.so";
    const std::filesystem::path library = directory / "libexec/kestrabel/kestrabel.so";
    std::filesystem::create_directories(library.parent_path());
    std::filesystem::copy_file(kestrabelPath(), command);
    const auto whole = std::filesystem::file_size(installed);
    for (const std::uintmax_t kept :
         {std::uintmax_t{40}, std::uintmax_t{2048}, whole / 2, loadedBytes(installed) - 1}) {
        SCOPED_TRACE("kept " + std::to_string(kept) + " of " + std::to_string(whole) + " bytes");
        std::filesystem::copy_file(installed, library, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(library, kept);
        program = startCommand({command.string()});
        const int status = waitChild(program.child);
        EXPECT_EQ(exitCode(status), 1) << "wait status " << status;
        EXPECT_TRUE(program.child.err.starts_with(
            "kestrabel: the program's library " + directory.string() +
            "/bin/../libexec/kestrabel/kestrabel.so is damaged: " + std::to_string(kept) + " bytes"))
            << program.child.err;
        EXPECT_TRUE(waitUntilGone(program.display, QUESTION_TITLE));
        closeProgram(program);
    }
}

struct NoDisplayCase : NamedCase<NoDisplayCase> {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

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

INSTANTIATE_TEST_SUITE_P(Environments, ProgramWithoutDisplay, testing::ValuesIn(NO_DISPLAY_CASES), CaseName{});

} // namespace
