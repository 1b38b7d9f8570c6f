// SPDX-License-Identifier: MIT
// Full screen on a server that can switch video modes: Xorg with the dummy
// driver.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include "support/dummy_xorg.h"
#include "support/named_cases.h"
#include "support/running_program.h"
#include "support/wait.h"
#include "support/window_identity.h"
#include "support/x_relay.h"

namespace {

const std::pair<int, int> DESKTOP{1024, 768};
const std::pair<int, int> FULL_SCREEN{640, 480};
const std::pair<int, int> OTHER_DESKTOP{800, 600}; // a desktop mode the user may choose
const std::pair<int, int> SAME_HEIGHT{720, 480};   // another of the full-screen mode's height
// The sync polarities of the second 800x600 mode, V_NHSYNC | V_NVSYNC:
// the first has positive ones.
constexpr unsigned NEGATIVE_SYNCS = 0x2 | 0x8;

auto* const dummyXorg = dynamic_cast<DummyXorg*>(testing::AddGlobalTestEnvironment(new DummyXorg));

// How late the server reads the program's requests where a test asks for
// it: far longer than the program takes from its last request to its end.
constexpr std::chrono::milliseconds REQUESTS_READ_LATE{100};

// freeglut's game-mode surface, a bare override-redirect window, with the
// program's name.
const std::string GAME_MODE_TITLE = "Kestrabel";

// Whether every process that the test started, and every one of theirs
// that came to this process, has ended, reaping those that have.
bool noProcessOfOursLeft()
{
    return waitUntil([] {
        bool left = false;
        for (const pid_t child : childProcessesOf(getpid())) {
            if (child != dummyXorg->serverPid() && waitpid(child, nullptr, WNOHANG) != child) {
                left = true;
            }
        }
        return !left;
    });
}

// Whether the signal is in one of the process's signal sets that /proc
// shows: "SigIgn" for those it ignores, "SigCgt" for those it catches.
bool inSignalSet(pid_t pid, const std::string& field, int signalNumber)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string name;
    while (status >> name) {
        if (name == field + ":") {
            std::string mask;
            status >> mask;
            return ((std::stoull(mask, nullptr, 16) >> (signalNumber - 1)) & 1U) != 0;
        }
    }
    return false;
}

class GameMode : public testing::Test {
protected:
    // Ends the program by SIGTERM, so that the next test on this server
    // starts from the desktop; a test that left another mode fails, with
    // the desktop's mode put back.
    void TearDown() override
    {
        for (RunningProgram& other : others) {
            if (other.child.pid > 0) {
                kill(other.child.pid, SIGTERM);
                waitChild(other.child);
            }
            closeProgram(other);
        }
        if (program.child.pid > 0) {
            kill(program.child.pid, SIGTERM);
            waitChild(program.child);
        }
        if (guardian > 0) {
            kill(guardian, SIGCONT);
            guardianEnded();
        }
        if (program.display != nullptr) {
            EXPECT_TRUE(desktopRestored()) << "the test left the server in another video mode";
            if (videoMode(program.display) != DESKTOP) {
                switchVideoMode(program.display, DESKTOP.first, DESKTOP.second);
            }
        }
        closeProgram(program);
        EXPECT_TRUE(noProcessOfOursLeft()) << "a process of the program's is left";
    }

    // Starts the program on a relay to the server, which can hold its
    // requests back or fault them, once arm has armed it.
    void startThroughRelay(const std::function<void(XRelay&)>& arm = {})
    {
        relay = std::make_unique<XRelay>(dummyXorg->display(), dummyXorg->serverPid());
        ASSERT_FALSE(relay->display().empty()) << "the relay did not start";
        if (arm) {
            arm(*relay);
        }
        program = startProgram({}, {"DISPLAY=" + relay->display()});
    }

    // Starts the program, unless the test has, answers Yes and waits until
    // the video mode has switched.
    void switchToFullScreen()
    {
        if (program.child.pid <= 0) {
            program = startProgram();
        }
        ASSERT_EQ(videoMode(program.display), desktop);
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

    // Answers Yes and expects the arm's window instead of full screen,
    // with the desktop's mode left as it was and nothing guarding it.
    void expectWindowAfterYes(const std::string& because)
    {
        ASSERT_TRUE(answerQuestion(program, XK_y));
        ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
        EXPECT_EQ(videoMode(program.display), desktop);
        EXPECT_EQ(childProcessOf(program.child.pid), 0) << "a guardian of a mode never switched";
        EXPECT_TRUE(waitForOutput(program.child, because, true)) << program.child.err;
        // Not entered and left again: that would have switched the mode.
        EXPECT_EQ(program.child.err.find("going on in the window"), std::string::npos) << program.child.err;
    }

    // Esc ends the program with status 1, the desktop's mode back and the
    // guardian gone.
    void endWithEsc()
    {
        tapKey(program.display, XK_Escape);
        EXPECT_EQ(exitCode(waitChild(program.child)), 1);
        EXPECT_TRUE(desktopRestored());
        EXPECT_TRUE(guardianEnded());
    }

    // Waits until the server shows the desktop's video mode again.
    bool desktopRestored()
    {
        return waitUntil([&] { return videoMode(program.display) == desktop; });
    }

    // The index of the guardian's connection among the relay's, if any.
    std::optional<std::size_t> guardiansConnection() const
    {
        const std::vector<XConnection> connections = relay->connections();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (connections[i].client == guardian) {
                return i;
            }
        }
        return std::nullopt;
    }

    // Waits until the guardian, which comes to this process once the
    // program has ended, has ended too.
    bool guardianEnded()
    {
        const bool ended = waitUntil([&] { return waitpid(guardian, nullptr, WNOHANG) == guardian; });
        guardian = 0;
        return ended;
    }

    std::unique_ptr<XRelay> relay; // the program's way to the server, if not direct
    RunningProgram program;
    std::vector<RunningProgram> others;    // further instances, ended by SIGTERM
    pid_t guardian = 0;                    // the program's guardian of the desktop's mode
    std::pair<int, int> desktop = DESKTOP; // the mode the desktop shows before the test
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
    endWithEsc();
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

// While the guardian runs, the program ends at once by any of them and the
// guardian gives the mode back.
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
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL, SIGSEGV, SIGABRT, SIGUSR1, SIGALRM),
                         SignalName{});

class GameModeSignalUnguarded : public GameModeSignal {};

// INT, TERM and HUP once the guardian is gone: the program gives the mode
// back itself, then ends by the signal, even on a server that reads its
// last requests only once it has gone. The program is stopped while the
// guardian dies and the signal comes, so that it meets both at once when
// it goes on.
TEST_P(GameModeSignalUnguarded, TheProgramRestoresTheModeItselfAndEndsByTheSignal)
{
    ASSERT_NO_FATAL_FAILURE(startThroughRelay());
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    kill(program.child.pid, SIGSTOP);
    kill(guardian, SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return processState(guardian) == 'Z'; })) << "the guardian did not end";
    guardian = 0; // the program, or this process after it, reaps it
    relay->holdRequests(REQUESTS_READ_LATE);
    kill(program.child.pid, GetParam());
    kill(program.child.pid, SIGCONT);
    const int status = waitChild(program.child);
    ASSERT_NE(status, -1) << "still running";
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, GetParam()) << "wait status " << status;
    EXPECT_TRUE(desktopRestored());
}

INSTANTIATE_TEST_SUITE_P(Signals, GameModeSignalUnguarded, testing::Values(SIGINT, SIGTERM, SIGHUP), SignalName{});

class GameModeStop : public GameModeSignal {};

// A stop signal in full screen, as a terminal's suspend or a background
// job's write sends: the program gives the desktop its mode and the input
// back before it stops, so that another client can take both; continued,
// it goes on in the window.
TEST_P(GameModeStop, GivesTheDesktopBackBeforeItStopsAndGoesOnInTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    stopWatchingFrames(program.frames);
    kill(program.child.pid, GetParam());
    ASSERT_TRUE(waitUntil([&] { return processState(program.child.pid) == 'T'; })) << program.child.err;
    EXPECT_EQ(videoMode(program.display), desktop) << "stopped in the full-screen mode";
    XDisplay* other = openTestDisplay();
    EXPECT_TRUE(waitUntil([&] { return grabPointer(other) && grabKeyboard(other); }, 2000))
        << "the input is still held";
    closeTestDisplay(other);
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(guardian))) << "the guardian was not reaped";
    guardian = 0;
    kill(program.child.pid, SIGCONT);
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    EXPECT_EQ(windowGeometry(program.display, program.window).width, 350);
    EXPECT_TRUE(waitForOutput(program.child, "going on in the window\n", true));
    EXPECT_EQ(program.child.err, "kestrabel: stopped in full screen; going on in the window\n");
    tapKey(program.display, XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    EXPECT_TRUE(program.child.out.ends_with(CREDITS)) << program.child.out;
}

INSTANTIATE_TEST_SUITE_P(Signals, GameModeStop, testing::Values(SIGTSTP, SIGTTIN, SIGTTOU), SignalName{});

// Picks the guardian's connections among the program's: the program forks
// the box's process first, and the guardian after the answer.
std::function<bool(pid_t)> theGuardian()
{
    return [box = pid_t{0}](pid_t client) mutable {
        if (!forkedByTheProgram(client)) {
            return false;
        }
        if (box == 0) {
            box = client;
        }
        return client != box;
    };
}

// The requests of the guardian's and of GLUT's that the tests pick.
constexpr std::uint8_t CREATE_WINDOW = 1;
constexpr std::uint8_t MAP_WINDOW = 8;
constexpr std::uint8_t GRAB_POINTER = 26;
const XRequest SET_SELECTION_OWNER{22, 0};
const XRequest GET_SELECTION_OWNER{23, 0};
constexpr std::uint8_t VID_MODE_SWITCH_TO_MODE = 10;
constexpr std::uint8_t BAD_VALUE = 2;
constexpr std::uint8_t BAD_ALLOC = 11;

// Runs a start for each fault at each of the first requests of a
// connection: the connection cut, or the request given BadAlloc or
// BadValue; until one fails.
void forEachFault(std::uint32_t requests, const std::function<void(const XFault&)>& run)
{
    for (const XFault& fault : {XFault{.kind = XFault::CUT}, XFault{.kind = XFault::ERROR, .errorCode = BAD_ALLOC},
                                XFault{.kind = XFault::ERROR, .errorCode = BAD_VALUE}}) {
        for (std::uint32_t request = 1; request <= requests; ++request) {
            SCOPED_TRACE("fault " + std::to_string(fault.kind) + ", error " + std::to_string(fault.errorCode) +
                         ", at request " + std::to_string(request));
            XFault at = fault;
            at.request = request;
            run(at);
            if (testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

// The guardian's connection faulted at each request it makes to give the
// mode back after the program's SIGKILL: the mode comes back every time,
// on a new connection where the first failed, silently. A run without a
// fault first counts those requests.
TEST_F(GameMode, GuardianFaultedAtEachRequestOfItsRestoreGivesTheModeBack)
{
    // Returns the number of requests that the guardian made on its first
    // connection after the kill, whose first the fault's request counts as.
    const auto killFaulted = [&](const std::optional<XFault>& fault) {
        startThroughRelay();
        enterFullScreen();
        const std::optional<std::size_t> own = guardiansConnection();
        if (HasFatalFailure() || !own) {
            ADD_FAILURE() << "no full screen, or no connection of the guardian's";
            return std::size_t{0};
        }
        const std::size_t before = relay->connections().at(*own).requests.size();
        if (fault) {
            XFault atRestore = *fault;
            atRestore.request += static_cast<std::uint32_t>(before);
            relay->faultConnection(*own, atRestore);
        }
        kill(program.child.pid, SIGKILL);
        waitChild(program.child);
        EXPECT_TRUE(guardianEnded());
        drainOutput(program.child);
        EXPECT_TRUE(desktopRestored());
        EXPECT_EQ(program.child.err, "");
        const XConnection after = relay->connections().at(*own);
        EXPECT_TRUE(!fault || after.struck) << "the fault never struck";
        closeProgram(program);
        relay.reset();
        return after.requests.size() - before;
    };
    const std::size_t restoreRequests = killFaulted(std::nullopt);
    ASSERT_GT(restoreRequests, 0U);
    forEachFault(static_cast<std::uint32_t>(restoreRequests), [&](const XFault& fault) { killFaulted(fault); });
}

// The guardian's connection faulted at each request it makes before it
// answers: Yes gives full screen or, with the reason said, the window,
// never a wait without end nor an end by Xlib's error handlers, and Esc
// ends it with the desktop at its mode. A run without a fault first counts
// those requests: all that it makes until full screen is entered. (A
// BadAlloc on the version query within XF86VidModeGetAllModeLines, which
// ignores its failure, makes Xlib abort the guardian on an assertion: the
// window opens all the same.)
TEST_F(GameMode, GuardianFaultedAtEachRequestBeforeItAnswersLeavesTheUserInControl)
{
    ASSERT_NO_FATAL_FAILURE(startThroughRelay());
    ASSERT_NO_FATAL_FAILURE(enterFullScreen());
    const std::optional<std::size_t> own = guardiansConnection();
    ASSERT_TRUE(own) << "no connection of the guardian's";
    const auto beforeAnswer = static_cast<std::uint32_t>(relay->connections().at(*own).requests.size());
    ASSERT_NO_FATAL_FAILURE(endWithEsc());
    closeProgram(program);
    relay.reset();

    forEachFault(beforeAnswer, [&](const XFault& fault) {
        ASSERT_NO_FATAL_FAILURE(
            startThroughRelay([&](XRelay& faulted) { faulted.faultNextConnection(theGuardian(), fault); }));
        ASSERT_TRUE(answerQuestion(program, XK_y));
        XWindow shown = 0;
        ASSERT_TRUE(waitUntil([&] {
            shown = findWindow(program.display, WINDOW_TITLE);
            return shown != 0 || (shown = findWindow(program.display, GAME_MODE_TITLE)) != 0;
        })) << program.child.err;
        program.window = shown;
        focusWindow(program.display, shown); // which game mode does itself
        ASSERT_TRUE(waitForFirstFrame(program)) << program.child.err;
        tapKey(program.display, XK_Escape);
        EXPECT_EQ(exitCode(waitChild(program.child)), 1);
        EXPECT_TRUE(desktopRestored());
        for (const char* xlibsWord : {"X Error", "X connection", "Xlib:"}) {
            EXPECT_EQ(program.child.err.find(xlibsWord), std::string::npos) << program.child.err;
        }
        guardian = 0;
        closeProgram(program);
        relay.reset();
    });
}

struct HostileCase : NamedCase<HostileCase> {
    void (*run)(class HostileDesktop& test);
};

// What a hostile desktop, the world around the program or the user does
// around full screen. Each row ends with the desktop at its own mode and no
// process of ours left (TearDown).
class HostileDesktop : public GameMode, public testing::WithParamInterface<HostileCase> {
public:
    // Another client, on the connection other, takes a grab; the program
    // starts and its box is answered Yes.
    void answerYesWhileGrabbed(bool (*grab)(XDisplay*), XDisplay*& other)
    {
        other = openTestDisplay();
        ASSERT_TRUE(grab(other));
        program = startProgram();
        const XWindow box = waitForWindow(program.display, QUESTION_TITLE);
        ASSERT_NE(box, 0UL);
        sendKey(program.display, box, XK_y);
    }

    // Another client holds the pointer or the keyboard, as an open menu
    // does: GLUT would wait for the pointer without end, in the switched
    // mode, and without the keyboard the user would have no Esc. The box
    // is answered with events of its own, which reach it all the same.
    void inputGrabbedByAnotherClient(bool (*grab)(XDisplay*))
    {
        XDisplay* other = nullptr;
        ASSERT_NO_FATAL_FAILURE(answerYesWhileGrabbed(grab, other));
        const auto answered = std::chrono::steady_clock::now();
        program.window = waitForWindow(program.display, WINDOW_TITLE);
        EXPECT_NE(program.window, 0UL) << "no window; stderr: " << program.child.err;
        // A second of patience, beside the guardian's start, not the user's
        // whole evening.
        EXPECT_LT(std::chrono::steady_clock::now() - answered, std::chrono::seconds(5));
        EXPECT_EQ(videoMode(program.display), desktop);
        EXPECT_EQ(childProcessOf(program.child.pid), 0) << "a guardian of a mode never switched";
        EXPECT_TRUE(waitForOutput(
            program.child, "kestrabel: another program holds the pointer or the keyboard; showing the window", true))
            << program.child.err;
        EXPECT_EQ(program.child.err.find("going on in the window"), std::string::npos) << program.child.err;
        closeTestDisplay(other);
        // Nor does the program keep the half it got.
        XDisplay* after = openTestDisplay();
        EXPECT_TRUE(grabPointer(after) && grabKeyboard(after)) << "the program kept a grab";
        closeTestDisplay(after);
        kill(program.child.pid, SIGTERM);
        EXPECT_NE(waitChild(program.child), -1) << "still running";
    }

    // Standard output a pipe whose reader has gone, as "kestrabel | true".
    void stdoutAPipeWithoutReader()
    {
        program = startProgram({}, {}, Output::PIPE_WITHOUT_READER);
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        ASSERT_TRUE(redrawAfterInput(program)) << "no longer draws";
        tapKey(program.display, XK_Escape);
        EXPECT_EQ(exitCode(waitChild(program.child)), 1);
        EXPECT_TRUE(desktopRestored());
        const std::string message = "kestrabel: cannot write to standard output: Broken pipe\n";
        const std::string& err = program.child.err;
        EXPECT_NE(err.find(message), std::string::npos) << err;
        EXPECT_EQ(err.find(message, err.find(message) + 1), std::string::npos) << "said more than once: " << err;
    }

    // As under nohup, or as a script's background job: the signals the
    // program was started with ignored stay ignored, the others are caught.
    void hangupInterruptAndSuspendIgnored()
    {
        program = startShellProgram("trap '' HUP INT TSTP; exec \"$0\"");
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        const pid_t pid = program.child.pid;
        for (const int ignored : {SIGHUP, SIGINT, SIGTSTP}) {
            EXPECT_TRUE(inSignalSet(pid, "SigIgn", ignored)) << sigabbrev_np(ignored);
            kill(pid, ignored);
        }
        for (const int caught : {SIGTERM, SIGTTOU}) {
            EXPECT_TRUE(inSignalSet(pid, "SigCgt", caught)) << sigabbrev_np(caught);
        }
        ASSERT_TRUE(redrawAfterInput(program)) << "no longer draws";
        tapKey(program.display, XK_Escape);
        EXPECT_EQ(exitCode(waitChild(program.child)), 1);
        EXPECT_TRUE(desktopRestored());
    }

    // Too few descriptors for a guardian: no full screen without one.
    void fewDescriptors()
    {
        program = startShellProgram("ulimit -n 6; exec \"$0\"");
        expectWindowAfterYes("kestrabel: cannot guard the desktop's video mode: Too many open files");
        kill(program.child.pid, SIGKILL);
        EXPECT_NE(waitChild(program.child), -1);
        EXPECT_EQ(videoMode(program.display), desktop);
    }

    // The guardian killed alone: the program restores the mode itself, goes
    // on in its window and reaps the guardian; a SIGKILL then leaves the
    // desktop as it is.
    void guardianKilled()
    {
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        tapKeys(program.display, {XK_a, XK_p}); // smoothed and paused, which the window keeps
        ASSERT_TRUE(redrawAfterInput(program));
        kill(guardian, SIGKILL);
        EXPECT_TRUE(desktopRestored());
        ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
        EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists("/proc/" + std::to_string(guardian)); }))
            << "the guardian was not reaped";
        guardian = 0;
        // Smoothed lines come out wider: A, sharpening them, lights fewer.
        const int smoothed = countLit(redrawnPicture(program));
        tapKey(program.display, XK_a);
        const int sharp = countLit(redrawnPicture(program));
        EXPECT_GT(smoothed, sharp * 14 / 10) << "the window lost the smoothing";
        // In the window the ending signals end the program as they would
        // any other.
        kill(program.child.pid, SIGTERM);
        const int status = waitChild(program.child);
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, SIGTERM) << "wait status " << status;
        EXPECT_EQ(videoMode(program.display), desktop);
    }

    // GLUT waiting for the server, which another client holds grabbed: a
    // termination signal still ends the program at once, before the server
    // is let go; the guardian gives the mode back once it is.
    void terminatedWhileGlutWaitsForTheServer()
    {
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        XDisplay* other = openTestDisplay();
        grabServer(other, true);
        kill(program.child.pid, SIGTERM);
        const int status = waitChild(program.child, 5000);
        grabServer(other, false);
        closeTestDisplay(other);
        ASSERT_NE(status, -1) << "still running while the server is grabbed";
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, SIGTERM) << "wait status " << status;
        EXPECT_TRUE(desktopRestored());
        EXPECT_TRUE(guardianEnded());
    }

    // The user's desktop at another mode, chosen through XFree86-VidMode,
    // which leaves the list of modes in its order: the one of those flags
    // (0: the first of its size), with the full-screen mode's view moved
    // across the screen, as the pointer moves it, when panned.
    void desktopAtAnotherMode(unsigned flags, bool panned)
    {
        desktop = OTHER_DESKTOP;
        XDisplay* display = openTestDisplay();
        ASSERT_TRUE(switchVideoMode(display, desktop.first, desktop.second, flags));
        const unsigned desktopFlags = videoModeFlags(display);
        closeTestDisplay(display);
        if (!panned) {
            ASSERT_NO_FATAL_FAILURE(switchToFullScreen());
        } else {
            // Once GLUT has drawn, having set its own view on entering.
            ASSERT_NO_FATAL_FAILURE(enterFullScreen());
            panViewport(program.display, 300, 200);
            ASSERT_NE(viewport(program.display), std::make_pair(0, 0)) << "the view did not move";
            // Far from the top-left, where the server would bring the view
            // back by itself to keep the pointer in it.
            movePointer(program.display, program.window, FULL_SCREEN.first - 1, FULL_SCREEN.second - 1);
        }
        kill(program.child.pid, SIGKILL);
        EXPECT_NE(waitChild(program.child), -1);
        EXPECT_TRUE(desktopRestored());
        EXPECT_TRUE(guardianEnded());
        EXPECT_EQ(videoModeFlags(program.display), desktopFlags) << "another mode of the desktop's size";
        EXPECT_EQ(viewport(program.display), std::make_pair(0, 0));
        switchVideoMode(program.display, DESKTOP.first, DESKTOP.second);
        desktop = DESKTOP;
    }

    // The desktop's mode set through RandR 1.2, as a desktop's display
    // settings set it, behind XFree86-VidMode's back, which goes on
    // reporting the mode before: the program, ended the given way, gives
    // back RandR's, with no X error said; on Esc by itself, before it ends,
    // when the guardian is stopped.
    void desktopSetThroughRandr(int endingSignal, bool guardianStopped = false)
    {
        XDisplay* display = openTestDisplay();
        ASSERT_TRUE(setOutputMode(display, OTHER_DESKTOP.first, OTHER_DESKTOP.second));
        desktop = videoMode(display); // as XFree86-VidMode reports it
        closeTestDisplay(display);
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        if (guardianStopped) {
            kill(guardian, SIGSTOP);
        }
        if (endingSignal == 0) {
            tapKey(program.display, XK_Escape);
        } else {
            kill(program.child.pid, endingSignal);
        }
        EXPECT_NE(waitChild(program.child), -1);
        if (guardianStopped) {
            EXPECT_EQ(videoMode(program.display), OTHER_DESKTOP) << "not given back before the end";
            kill(guardian, SIGCONT);
        }
        EXPECT_TRUE(guardianEnded());
        desktop = OTHER_DESKTOP;
        EXPECT_TRUE(desktopRestored());
        EXPECT_EQ(viewport(program.display), std::make_pair(0, 0));
        EXPECT_EQ(program.child.err.find("X Error"), std::string::npos) << program.child.err;
        if (endingSignal == 0) {
            EXPECT_TRUE(program.child.out.ends_with(CREDITS)) << program.child.out;
        }
        setOutputMode(program.display, DESKTOP.first, DESKTOP.second);
        switchVideoMode(program.display, DESKTOP.first, DESKTOP.second);
        desktop = DESKTOP;
    }

    // A SIGKILL to the program's whole process group, as a terminal's or a
    // session's end may send: the guardian, in a session of its own,
    // survives it and gives the mode back.
    void processGroupKilled()
    {
        ASSERT_NO_FATAL_FAILURE(switchToFullScreen());
        kill(-program.child.pid, SIGKILL);
        EXPECT_NE(waitChild(program.child), -1);
        EXPECT_TRUE(desktopRestored());
        EXPECT_TRUE(guardianEnded());
    }

    // A mode the user chooses while the program runs full screen stays
    // when the program ends, even one of the full-screen mode's height.
    void modeChosenMeanwhile(std::pair<int, int> chosen)
    {
        ASSERT_NO_FATAL_FAILURE(switchToFullScreen());
        ASSERT_TRUE(switchVideoMode(program.display, chosen.first, chosen.second));
        kill(program.child.pid, SIGKILL);
        EXPECT_NE(waitChild(program.child), -1);
        EXPECT_TRUE(guardianEnded());
        EXPECT_EQ(videoMode(program.display), chosen);
        switchVideoMode(program.display, DESKTOP.first, DESKTOP.second);
    }

    // Started with -display naming the server and DISPLAY naming none: the
    // guardian and the check for a real mode switch open the one named.
    void displayNamedByTheOption()
    {
        program = startProgram({"-display", std::getenv("DISPLAY")}, {"DISPLAY=:999"});
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        endWithEsc();
    }

    // Esc gives the desktop its mode back before the program ends, with the
    // guardian stopped and the server reading the program's last requests
    // only once it has gone.
    void escWithTheGuardianStopped()
    {
        ASSERT_NO_FATAL_FAILURE(startThroughRelay());
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        kill(guardian, SIGSTOP);
        relay->holdRequests(REQUESTS_READ_LATE);
        tapKey(program.display, XK_Escape);
        EXPECT_EQ(exitCode(waitChild(program.child)), 1);
        EXPECT_EQ(videoMode(program.display), desktop);
        kill(guardian, SIGCONT);
        EXPECT_TRUE(guardianEnded());
    }

    // The guardian's connection faulted before it has answered: the
    // program goes on in the window, its wait bounded, and says why.
    void guardianFaultedBeforeItAnswers(const XFault& fault, const std::string& because)
    {
        ASSERT_NO_FATAL_FAILURE(
            startThroughRelay([&](XRelay& faulted) { faulted.faultNextConnection(theGuardian(), fault); }));
        ASSERT_NO_FATAL_FAILURE(expectWindowAfterYes(because));
        const std::vector<XConnection> connections = relay->connections();
        EXPECT_TRUE(std::any_of(connections.begin(), connections.end(), [](const XConnection& c) { return c.struck; }))
            << "the fault never struck";
    }

    // The server refuses the guardian's switch back after the program's
    // SIGKILL, on its connection and on the new one it tries again on: it
    // says that it could not, and which mode the desktop had.
    void guardiansSwitchBackRefused()
    {
        ASSERT_NO_FATAL_FAILURE(startThroughRelay());
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        const std::optional<std::size_t> own = guardiansConnection();
        ASSERT_TRUE(own) << "no connection of the guardian's";
        const XRequest switchToMode{
            static_cast<std::uint8_t>(extensionOpcode(program.display, "XFree86-VidModeExtension")),
            VID_MODE_SWITCH_TO_MODE};
        const XFault refusal{.kind = XFault::ERROR,
                             .picks = [switchToMode](const XRequest& r) { return r == switchToMode; },
                             .errorCode = BAD_VALUE};
        relay->faultConnection(*own, refusal);
        relay->faultNextConnection([this](pid_t client) { return client == guardian; }, refusal);
        kill(program.child.pid, SIGKILL);
        waitChild(program.child);
        EXPECT_TRUE(guardianEnded());
        drainOutput(program.child); // what the guardian said, on the program's standard error
        const std::vector<XConnection> connections = relay->connections();
        EXPECT_EQ(std::count_if(connections.begin(), connections.end(), [](const XConnection& c) { return c.struck; }),
                  2);
        EXPECT_EQ(videoMode(program.display), FULL_SCREEN);
        EXPECT_EQ(program.child.err, "kestrabel: could not give the desktop its video mode back (1024x768)\n");
        switchVideoMode(program.display, DESKTOP.first, DESKTOP.second);
    }

    // Another client takes the pointer or the keyboard the moment the
    // screen shows the full-screen mode, as a menu opened then would, and
    // holds it for 1.1 s; another GLUT program opens its window meanwhile.
    // The program held both from before the switch: the other client's
    // grab fails, full screen goes on, and the other program lives on.
    void inputGrabbedTheMomentTheModeSwitches(bool (*grab)(XDisplay*))
    {
        program = startProgram();
        std::optional<bool> grabbed; // what the other client's grab gave
        std::thread other([&] {
            XDisplay* display = openTestDisplay();
            if (waitUntil([&] { return videoMode(display) == FULL_SCREEN; })) {
                grabbed = grab(display);
                sleepMs(1100);
            }
            closeTestDisplay(display);
        });
        EXPECT_TRUE(answerQuestion(program, XK_y));
        EXPECT_TRUE(waitUntil([&] { return videoMode(program.display) == FULL_SCREEN; })) << program.child.err;
        sleepMs(200);
        ChildProcess glutProgram = startChild({MINIMAL_GLUT_PATH, "another GLUT program"});
        const XWindow glutProgramsWindow = waitForWindow(program.display, "another GLUT program");
        other.join();
        guardian = childProcessOf(program.child.pid);
        program.window = waitForWindow(program.display, GAME_MODE_TITLE);
        ASSERT_TRUE(program.window != 0 && waitForFirstFrame(program)) << program.child.err;
        EXPECT_EQ(grabbed, std::optional<bool>(false)) << "the other client's grab did not fail";
        endWithEsc();
        EXPECT_TRUE(program.child.out.ends_with(CREDITS)) << program.child.out;
        EXPECT_EQ(program.child.err, "");
        EXPECT_NE(glutProgramsWindow, 0UL);
        EXPECT_EQ(findWindow(program.display, "another GLUT program"), glutProgramsWindow);
        EXPECT_EQ(waitChild(glutProgram, 0), -1) << "the other GLUT program ended: " << glutProgram.err;
        stopChild(glutProgram);
    }

    // Another client lets go of the pointer or the keyboard soon after Yes,
    // as a menu closing: the program waits for it and goes full screen.
    void inputLetGoSoonAfterYes(bool (*grab)(XDisplay*))
    {
        XDisplay* other = nullptr;
        ASSERT_NO_FATAL_FAILURE(answerYesWhileGrabbed(grab, other));
        sleepMs(300);
        closeTestDisplay(other);
        ASSERT_TRUE(waitUntil([&] { return videoMode(program.display) == FULL_SCREEN; })) << program.child.err;
        guardian = childProcessOf(program.child.pid);
        program.window = waitForWindow(program.display, GAME_MODE_TITLE);
        ASSERT_TRUE(waitForFirstFrame(program)) << program.child.err;
        endWithEsc();
    }

    // Every answer of the server held for 5 s from the game-mode window's
    // map on, as a server slow to map it: the program waits, and full
    // screen comes.
    void serverSlowToMapTheWindow()
    {
        ASSERT_NO_FATAL_FAILURE(startThroughRelay([](XRelay& faulted) {
            faulted.faultNextConnection(isTheProgramItself,
                                        {.kind = XFault::STALL,
                                         .picks = [](const XRequest& r) { return r.major == MAP_WINDOW; },
                                         .stall = std::chrono::seconds(5)});
        }));
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        const std::vector<XConnection> connections = relay->connections();
        EXPECT_TRUE(std::any_of(connections.begin(), connections.end(), [](const XConnection& c) { return c.struck; }))
            << "the stall never came";
        endWithEsc();
        EXPECT_TRUE(program.child.out.ends_with(CREDITS)) << program.child.out;
        EXPECT_EQ(program.child.err, "");
    }

    // The server refuses the game-mode window's creation or its map: the
    // program ends with a line of its own, the desktop gets its mode back,
    // and nothing waits for a window that never comes.
    void gameModeWindowRefused(std::uint8_t refused, const std::string& request)
    {
        ASSERT_NO_FATAL_FAILURE(startThroughRelay([refused](XRelay& faulted) {
            faulted.faultNextConnection(isTheProgramItself,
                                        {.kind = XFault::ERROR,
                                         .picks = [refused](const XRequest& r) { return r.major == refused; },
                                         .errorCode = BAD_ALLOC});
        }));
        ASSERT_TRUE(answerQuestion(program, XK_y));
        guardian = 0; // reaped by this process once the program has ended
        EXPECT_EQ(exitCode(waitChild(program.child)), 1) << program.child.err;
        EXPECT_TRUE(desktopRestored());
        EXPECT_EQ(program.child.err, "kestrabel: the X server " + relay->display() + " refused a request (" + request +
                                         "): BadAlloc (insufficient resources for operation)\n");
    }

    // Starts the program through the relay, which sends it the signal just
    // before GLUT's connection makes its first core request of that opcode.
    void signalAtGlutsFirst(std::uint8_t opcode, int signalNumber)
    {
        startThroughRelay([this, opcode, signalNumber](XRelay& faulted) {
            faulted.faultNextConnection(isTheProgramItself,
                                        {.kind = XFault::CALL,
                                         .picks = [opcode](const XRequest& r) { return r.major == opcode; },
                                         .call = [this, signalNumber] { kill(program.child.pid, signalNumber); }});
        });
    }

    // An ending signal while the program waits for another client's grab,
    // before the switch, ends it by that signal, the mode never switched.
    void terminatedWhileWaitingForTheInput()
    {
        XDisplay* other = openTestDisplay();
        ASSERT_TRUE(grabPointer(other));
        ASSERT_NO_FATAL_FAILURE(signalAtGlutsFirst(GRAB_POINTER, SIGTERM));
        ASSERT_TRUE(answerQuestion(program, XK_y));
        const int status = waitChild(program.child);
        closeTestDisplay(other);
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, SIGTERM) << "wait status " << status;
        EXPECT_EQ(videoMode(program.display), desktop);
        EXPECT_EQ(findWindow(program.display, WINDOW_TITLE), 0UL);
    }

    // The guardian killed, and a termination signal just as the program,
    // leaving game mode for the window, switches the mode back: the signal
    // still ends it, the mode given back.
    void terminatedAsItLeavesForTheWindow()
    {
        ASSERT_NO_FATAL_FAILURE(startThroughRelay());
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        const std::vector<XConnection> connections = relay->connections();
        const auto gluts = std::find_if(connections.begin(), connections.end(),
                                        [&](const XConnection& c) { return c.client == program.child.pid; });
        ASSERT_NE(gluts, connections.end());
        const XRequest switchToMode{
            static_cast<std::uint8_t>(extensionOpcode(program.display, "XFree86-VidModeExtension")),
            VID_MODE_SWITCH_TO_MODE};
        relay->faultConnection(static_cast<std::size_t>(gluts - connections.begin()),
                               {.kind = XFault::CALL,
                                .picks = [switchToMode](const XRequest& r) { return r == switchToMode; },
                                .call = [this] { kill(program.child.pid, SIGTERM); }});
        kill(guardian, SIGKILL);
        const int status = waitChild(program.child);
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, SIGTERM) << "wait status " << status;
        EXPECT_TRUE(desktopRestored());
        EXPECT_EQ(findWindow(program.display, WINDOW_TITLE), 0UL);
        guardian = 0;
    }

    // In full screen the program keeps no X connection of its own beside
    // GLUT's: its looks at the server go through GLUT's.
    void oneConnectionInFullScreen()
    {
        ASSERT_NO_FATAL_FAILURE(startThroughRelay());
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        const std::vector<XConnection> connections = relay->connections();
        EXPECT_EQ(std::count_if(connections.begin(), connections.end(),
                                [&](const XConnection& c) { return c.client == program.child.pid && !c.closed; }),
                  1);
        endWithEsc();
    }

    // A stop signal as the program enters game mode, here as the server
    // maps its window: the program finishes the entry, then gives the
    // desktop back and stops; continued, it goes on in the window.
    void suspendedAsTheGameModeWindowMaps()
    {
        ASSERT_NO_FATAL_FAILURE(signalAtGlutsFirst(MAP_WINDOW, SIGTSTP));
        ASSERT_TRUE(answerQuestion(program, XK_y));
        ASSERT_TRUE(waitUntil([&] { return processState(program.child.pid) == 'T'; })) << program.child.err;
        EXPECT_EQ(videoMode(program.display), desktop) << "stopped in the full-screen mode";
        guardian = 0; // reaped by the program
        kill(program.child.pid, SIGCONT);
        ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
        EXPECT_TRUE(waitForOutput(program.child, "kestrabel: stopped in full screen; going on in the window\n", true))
            << program.child.err;
        tapKey(program.display, XK_Escape);
        EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    }

    // The real way to a stop: "stty tostop; kestrabel &" in a shell with job
    // control, on a terminal. The banner's write, the background job's,
    // raises SIGTTOU in full screen: the write goes through, then the
    // program gives the desktop and the input back and stops; continued,
    // it goes on in the window.
    void backgroundJobOnATerminalWithTostop()
    {
        // The terminal, standard output, made the shell's controlling one;
        // the shell stays, as a user's would, so that its job is no orphan.
        ChildProcess job = startChild(
            {"bash", "-c", "exec 0<&1; exec setsid -w -c bash -c 'stty tostop; set -m; \"$0\" & sleep 600' \"$0\"",
             kestrabelPath()},
            {}, Output::TERMINAL);
        program.display = openTestDisplay();
        ASSERT_TRUE(answerQuestion(program, XK_y));
        const pid_t shell = childProcessOf(job.pid);
        pid_t pid = 0;
        const bool stopped = waitUntil([&] {
            for (const pid_t child : childProcessesOf(shell)) {
                pid = isTheProgramItself(child) && processState(child) == 'T' ? child : pid;
            }
            return pid != 0;
        });
        // The shell and all it started end with the test.
        const auto endJob = [&] {
            for (const pid_t child : childProcessesOf(shell)) {
                kill(child, SIGKILL);
            }
            kill(shell, SIGKILL);
            stopChild(job);
        };
        if (!stopped) {
            endJob();
            FAIL() << "the job did not stop";
        }
        EXPECT_EQ(videoMode(program.display), desktop) << "stopped in the full-screen mode";
        XDisplay* other = openTestDisplay();
        EXPECT_TRUE(grabPointer(other) && grabKeyboard(other)) << "the input is still held";
        closeTestDisplay(other);
        drainOutput(job);
        // The whole banner, its first line the one whose write raised it.
        EXPECT_EQ(std::count(job.out.begin(), job.out.end(), '\n'), 8) << "a write of the banner was lost: " << job.out;
        EXPECT_TRUE(job.out.ends_with("\tESC - Quitter\n")) << job.out;
        EXPECT_EQ(job.err, "");
        kill(pid, SIGCONT);
        program.window = waitForWindow(program.display, WINDOW_TITLE);
        EXPECT_NE(program.window, 0UL) << job.err;
        endJob();
    }

    // A window manager's close ends the program as GLUT does, with status
    // 0; the program gives the mode back itself, with its guardian stopped,
    // on a server that reads its last requests only once it has gone.
    void closedByTheWindowManager()
    {
        ASSERT_NO_FATAL_FAILURE(startThroughRelay());
        ASSERT_NO_FATAL_FAILURE(enterFullScreen());
        kill(guardian, SIGSTOP);
        relay->holdRequests(REQUESTS_READ_LATE);
        sendDeleteWindow(program.display, program.window);
        const int status = waitChild(program.child);
        EXPECT_EQ(exitCode(status), 0) << "wait status " << status;
        EXPECT_EQ(videoMode(program.display), desktop);
        kill(guardian, SIGCONT);
        EXPECT_TRUE(guardianEnded());
    }
};

const HostileCase HOSTILE_CASES[] = {
    {"PointerGrabbedByAnotherClient", [](HostileDesktop& test) { test.inputGrabbedByAnotherClient(grabPointer); }},
    {"KeyboardGrabbedByAnotherClient", [](HostileDesktop& test) { test.inputGrabbedByAnotherClient(grabKeyboard); }},
    {"StdoutAPipeWithoutReader", [](HostileDesktop& test) { test.stdoutAPipeWithoutReader(); }},
    {"HangupInterruptAndSuspendIgnored", [](HostileDesktop& test) { test.hangupInterruptAndSuspendIgnored(); }},
    {"SixDescriptorsAtMost", [](HostileDesktop& test) { test.fewDescriptors(); }},
    {"GuardianKilled", [](HostileDesktop& test) { test.guardianKilled(); }},
    {"DesktopAt800x600", [](HostileDesktop& test) { test.desktopAtAnotherMode(0, false); }},
    {"DesktopAtAModeDifferingOnlyInItsSyncs",
     [](HostileDesktop& test) { test.desktopAtAnotherMode(NEGATIVE_SYNCS, false); }},
    {"DesktopAt800x600ViewPannedInFullScreen", [](HostileDesktop& test) { test.desktopAtAnotherMode(0, true); }},
    {"DesktopSetThroughRandrThenSigkill", [](HostileDesktop& test) { test.desktopSetThroughRandr(SIGKILL); }},
    {"DesktopSetThroughRandrThenSigterm", [](HostileDesktop& test) { test.desktopSetThroughRandr(SIGTERM); }},
    {"DesktopSetThroughRandrThenEsc", [](HostileDesktop& test) { test.desktopSetThroughRandr(0); }},
    {"DesktopSetThroughRandrThenEscWithTheGuardianStopped",
     [](HostileDesktop& test) { test.desktopSetThroughRandr(0, true); }},
    {"DisplayNamedByTheOption", [](HostileDesktop& test) { test.displayNamedByTheOption(); }},
    {"EscWithTheGuardianStopped", [](HostileDesktop& test) { test.escWithTheGuardianStopped(); }},
    {"PointerLetGoSoonAfterYes", [](HostileDesktop& test) { test.inputLetGoSoonAfterYes(grabPointer); }},
    {"KeyboardLetGoSoonAfterYes", [](HostileDesktop& test) { test.inputLetGoSoonAfterYes(grabKeyboard); }},
    {"ClosedByTheWindowManager", [](HostileDesktop& test) { test.closedByTheWindowManager(); }},
    {"SuspendedAsTheGameModeWindowMaps", [](HostileDesktop& test) { test.suspendedAsTheGameModeWindowMaps(); }},
    {"BackgroundJobOnATerminalWithTostop", [](HostileDesktop& test) { test.backgroundJobOnATerminalWithTostop(); }},
    {"ServerSlowToMapTheGameModeWindow", [](HostileDesktop& test) { test.serverSlowToMapTheWindow(); }},
    {"GameModeWindowsCreationRefused",
     [](HostileDesktop& test) { test.gameModeWindowRefused(CREATE_WINDOW, "X_CreateWindow"); }},
    {"GameModeWindowsMapRefused", [](HostileDesktop& test) { test.gameModeWindowRefused(MAP_WINDOW, "X_MapWindow"); }},
    {"TerminatedWhileWaitingForTheInput", [](HostileDesktop& test) { test.terminatedWhileWaitingForTheInput(); }},
    {"OneConnectionInFullScreen", [](HostileDesktop& test) { test.oneConnectionInFullScreen(); }},
    {"TerminatedAsItLeavesForTheWindow", [](HostileDesktop& test) { test.terminatedAsItLeavesForTheWindow(); }},
    {"ProcessGroupKilled", [](HostileDesktop& test) { test.processGroupKilled(); }},
    {"TerminatedWhileGlutWaitsForTheServer", [](HostileDesktop& test) { test.terminatedWhileGlutWaitsForTheServer(); }},
    {"PointerGrabbedTheMomentTheModeSwitches",
     [](HostileDesktop& test) { test.inputGrabbedTheMomentTheModeSwitches(grabPointer); }},
    {"KeyboardGrabbedTheMomentTheModeSwitches",
     [](HostileDesktop& test) { test.inputGrabbedTheMomentTheModeSwitches(grabKeyboard); }},
    {"GuardianStalledWhileItHoldsTheServer",
     [](HostileDesktop& test) {
         test.guardianFaultedBeforeItAnswers(
             {.kind = XFault::STALL,
              .picks = [](const XRequest& r) { return r == SET_SELECTION_OWNER; },
              .stall = std::chrono::seconds(30)},
             "kestrabel: the X server did not answer the guard of the desktop's video mode in time");
     }},
    // Xlib reads the owner as none: not "another instance holds full
    // screen", which would go on silently.
    {"GuardianGivenBadAllocForItsCheckOfTheSelection",
     [](HostileDesktop& test) {
         test.guardianFaultedBeforeItAnswers(
             {.kind = XFault::ERROR,
              .picks = [reads = 0](const XRequest& r) mutable { return r == GET_SELECTION_OWNER && ++reads == 2; },
              .errorCode = BAD_ALLOC},
             "kestrabel: the guard of the desktop's video mode did not start");
     }},
    {"GuardianRefusedAtItsSetup",
     [](HostileDesktop& test) {
         test.guardianFaultedBeforeItAnswers({.kind = XFault::ERROR, .request = 0},
                                             "kestrabel: the guard of the desktop's video mode did not start");
     }},
    {"GuardiansSwitchBackRefusedOnEveryConnection", [](HostileDesktop& test) { test.guardiansSwitchBackRefused(); }},
    {"ModeChosenMeanwhile", [](HostileDesktop& test) { test.modeChosenMeanwhile(OTHER_DESKTOP); }},
    {"ModeOfTheSameHeightChosenMeanwhile", [](HostileDesktop& test) { test.modeChosenMeanwhile(SAME_HEIGHT); }},
};

TEST_P(HostileDesktop, LeavesTheDesktopAtItsModeAndNoProcessBehind)
{
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDesktop, testing::ValuesIn(HOSTILE_CASES), CaseName{});

// Three instances answered Yes at the same moment: one takes full screen,
// the others get the window.
TEST_F(GameMode, OfThreeInstancesAnsweredAtOnceExactlyOneTakesFullScreen)
{
    others.resize(3);
    for (RunningProgram& other : others) {
        other = startProgram();
    }
    XDisplay* display = others[0].display;
    ASSERT_TRUE(waitUntil([&] { return windowsTitled(display, QUESTION_TITLE).size() == 3; }));
    sendKeys(display, windowsTitled(display, QUESTION_TITLE), XK_y);
    ASSERT_TRUE(waitUntil([&] { return windowsTitled(display, WINDOW_TITLE).size() == 2; })) << "not two windows";
    EXPECT_TRUE(waitUntil([&] { return videoMode(display) == FULL_SCREEN; }));
    const auto holder = std::find_if(others.begin(), others.end(),
                                     [](const RunningProgram& other) { return childProcessOf(other.child.pid) != 0; });
    ASSERT_NE(holder, others.end()) << "none holds full screen";
    EXPECT_EQ(std::count_if(others.begin(), others.end(),
                            [](const RunningProgram& other) { return childProcessOf(other.child.pid) != 0; }),
              1);
    ASSERT_NE(waitForWindow(display, GAME_MODE_TITLE), 0UL);
    tapKey(display, XK_Escape); // to the holder, which has the keyboard
    EXPECT_EQ(exitCode(waitChild(holder->child)), 1);
    EXPECT_TRUE(waitUntil([&] { return videoMode(display) == desktop; }));
}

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
