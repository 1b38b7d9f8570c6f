// SPDX-License-Identifier: MIT
// The real executable under faults, a hostile environment and a long run
// of random input.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include "support/allocation_count.h"
#include "support/running_program.h"
#include "support/virtual_display.h"
#include "support/x_server.h"

// After GoogleTest, whose names Xlib's macros would break.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

const auto* const virtualDisplay = testing::AddGlobalTestEnvironment(new VirtualDisplay);

using Clock = std::chrono::steady_clock;

// Waits for a frame drawn after the call.
bool framesComing(RunningProgram& program)
{
    forgetFrames(program.frames);
    return waitForFrame(program.frames);
}

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

// The least of a few readings while the program runs: the GL driver maps
// and unmaps blocks of a megabyte as the arm's poses need them.
long steadyResidentKiB(pid_t pid)
{
    long least = residentKiB(pid);
    for (int i = 0; i < 10; ++i) {
        sleepMs(100);
        least = std::min(least, residentKiB(pid));
    }
    return least;
}

int envOr(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

class Robustness : public testing::Test {
protected:
    void TearDown() override { closeProgram(program); }

    RunningProgram program;
};

// Ends at once, with status 1 and a message, rather than hangs.
TEST_F(Robustness, EndsWithAnErrorWhenTheXServerDies)
{
    XServer doomed = startXvfb();
    ASSERT_FALSE(doomed.display.empty());
    program.child = startChild({kestrabelPath()}, {"DISPLAY=" + doomed.display});
    program.display = openTestDisplay(doomed.display);
    ASSERT_TRUE(answerQuestion(program, XK_n) && waitForArmWindow(program)) << program.child.err;
    disconnectFromProgram(program);
    stopXServer(doomed);
    const int status = waitChild(program.child);
    ASSERT_NE(status, -1) << "still running 10 s after the server died";
    EXPECT_EQ(exitCode(status), 1);
    // At once: nothing talks to the lost display again on the way out.
    const std::string lost = "kestrabel: lost the connection to the X server";
    const std::size_t said = program.child.err.find(lost);
    EXPECT_NE(said, std::string::npos) << program.child.err;
    EXPECT_EQ(program.child.err.find("Xlib", said), std::string::npos) << program.child.err;
}

// A long gap between two steps is one large step: the arm goes on from
// wherever that leaves it.
TEST_F(Robustness, GoesOnAfterBeingStoppedForSeconds)
{
    program = launchProgram();
    ASSERT_NE(program.window, 0UL) << program.child.err;
    kill(program.child.pid, SIGSTOP);
    sleepMs(3000);
    forgetFrames(program.frames);
    kill(program.child.pid, SIGCONT);
    if (!waitForFrame(program.frames)) {
        int status = 0;
        const bool ended = waitpid(program.child.pid, &status, WNOHANG) == program.child.pid;
        if (ended) {
            program.child.pid = -1;
        }
        drainOutput(program.child);
        FAIL() << "no frames after SIGCONT; the program " << (ended ? "ended, status " : "still runs")
               << (ended ? std::to_string(status) : "") << "; stdout:\n"
               << program.child.out << "\nstderr:\n"
               << program.child.err;
    }
    EXPECT_TRUE(pictureChangesFrom(program, captureWindow(program.display, program.window)))
        << "the arm no longer moves";
    tapKey(program.display, XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
}

// Closing is GLUT's business: it exits with status 0, without the credits.
TEST_F(Robustness, WindowManagerCloseEndsAsGlutDoesWithStatusZero)
{
    program = launchProgram();
    sendDeleteWindow(program.display, program.window);
    EXPECT_EQ(exitCode(waitChild(program.child)), 0);
    EXPECT_EQ(program.child.out.find("Auteur"), std::string::npos);
}

// Random keys that GLUT turns into every character but Esc, with the
// modifiers that change them, from the server's own key map.
class KeyChooser {
public:
    // Keys are chosen from the first display's map and sent to both.
    KeyChooser(XDisplay* server, XDisplay* alsoTo, unsigned seed) : displays{server, alsoTo}, random(seed)
    {
        XDisplay* display = displays[0];
        XDisplayKeycodes(display, &minCode, &maxCode);
        XModifierKeymap* modifiers = XGetModifierMapping(display);
        for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
            modifierCodes.push_back(modifiers->modifiermap[i]);
        }
        XFreeModifiermap(modifiers);
    }

    // Taps a random key; returns the character GLUT receives, or -1.
    int tapRandomKey()
    {
        for (;;) {
            const auto code = static_cast<KeyCode>(std::uniform_int_distribution<int>(minCode, maxCode)(random));
            const unsigned state = std::uniform_int_distribution<unsigned>(0, 3)(random) & (ShiftMask | ControlMask);
            if (std::find(modifierCodes.begin(), modifierCodes.end(), code) != modifierCodes.end()) {
                continue; // a lock key would change later keys
            }
            const int character = characterOf(code, state);
            if (character == ESCAPE_CHARACTER) {
                continue; // Esc, or Ctrl with [ or 3: quits
            }
            tap(code, state);
            return character;
        }
    }

private:
    // What XLookupString, as freeglut calls it, makes of the key.
    int characterOf(KeyCode code, unsigned state)
    {
        XKeyEvent event{};
        event.type = KeyPress;
        event.display = displays[0];
        event.keycode = code;
        event.state = state;
        char text[8] = {};
        return XLookupString(&event, text, sizeof text, nullptr, nullptr) == 1 ? static_cast<unsigned char>(text[0])
                                                                               : -1;
    }

    void tap(KeyCode code, unsigned state)
    {
        const KeySym modifierKeys[] = {XK_Shift_L, XK_Control_L};
        const unsigned modifierMasks[] = {ShiftMask, ControlMask};
        for (XDisplay* display : displays) {
            for (int i = 0; i < 2; ++i) {
                if ((state & modifierMasks[i]) != 0) {
                    pressKey(display, modifierKeys[i]);
                }
            }
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XSync(display, False);
            for (int i = 0; i < 2; ++i) {
                if ((state & modifierMasks[i]) != 0) {
                    releaseKey(display, modifierKeys[i]);
                }
            }
        }
    }

    std::vector<XDisplay*> displays;
    std::mt19937 random;
    int minCode = 8, maxCode = 255;
    std::vector<KeyCode> modifierCodes;
};

// The program allocates nothing of its own per frame: its heap allocations
// per frame are those of a minimal GLUT program drawing the same ten boxes,
// which come from the GL driver and GLX. A leak of one allocation a frame
// shows as a whole one more; under load the two differ by a third at most. Not under the sanitizers, whose allocator
// the counting library would have to come before.
TEST_F(Robustness, AllocatesPerFrameOnlyWhatTheGlDriverDoes)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not under the sanitizers: their allocator must come first";
#endif
    program = startProgram({}, {countingAllocations()});
    ASSERT_TRUE(answerQuestion(program, XK_n) && waitForArmWindow(program)) << program.child.err;
    const double programs = allocationsPerFrame(program, 500, 2000);
    closeProgram(program);

    RunningProgram minimal;
    minimal.child = startChild({MINIMAL_GLUT_PATH, "--boxes", "allocation baseline"}, {countingAllocations()});
    minimal.display = openTestDisplay();
    ASSERT_NE(waitForWindow(minimal.display, "allocation baseline"), 0UL);
    const double baseline = allocationsPerFrame(minimal, 500, 2000);
    closeProgram(minimal);

    std::cout << "heap allocations per frame: " << programs << ", the minimal program's " << baseline << "\n";
    ASSERT_GT(baseline, 0.0) << "no counts from the minimal program";
    EXPECT_NEAR(programs, baseline, 0.75) << "heap allocations per frame, the minimal program's " << baseline;
}

// Where no process can be forked, the box cannot be shown: the program
// says so, once, and opens the window. Not under the sanitizers, whose
// runtime the preloaded library would have to come before.
TEST_F(Robustness, WithoutAProcessForTheBoxSaysSoAndOpensTheWindow)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not under the sanitizers: their runtime must come first";
#endif
    program = startProgram({}, {"LD_PRELOAD=" FORK_REFUSER_PATH});
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    tapKey(program.display, XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    EXPECT_EQ(program.child.err,
              "kestrabel: cannot show the question: Resource temporarily unavailable; showing the window\n");
}

// Random keys and window sizes, the program's resident memory compared
// with the minimal GLUT program's under the same input. Under the
// sanitizers resident memory tells nothing, so the run is shorter there and
// checks only that no memory error or crash comes of the input.
// KESTRABEL_SOAK_SECONDS sets the length (60 s, 15 s under the sanitizers)
// and KESTRABEL_SOAK_SEED replays a run.
TEST_F(Robustness, SurvivesALongRunOfRandomKeysAndResizes)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr int DEFAULT_SECONDS = 15;
#else
    constexpr int DEFAULT_SECONDS = 60;
#endif
    const int seconds = envOr("KESTRABEL_SOAK_SECONDS", DEFAULT_SECONDS);
    const auto seed = static_cast<unsigned>(envOr("KESTRABEL_SOAK_SEED", static_cast<int>(std::random_device{}())));
    std::cout << "soak: " << seconds << " s, seed " << seed << " (KESTRABEL_SOAK_SEED=" << seed << " replays it)\n";
    RecordProperty("seed", static_cast<int>(seed));

    // One malloc arena each, and large blocks always mapped apart, so that
    // resident memory follows what is in use, not the GL driver threads'
    // timing or the order in which buffers of many sizes came and went.
    const std::vector<std::string> steadyMalloc{"MALLOC_ARENA_MAX=1", "MALLOC_MMAP_THRESHOLD_=131072",
                                                "MALLOC_TRIM_THRESHOLD_=0"};
    program = launchProgram({}, steadyMalloc);
    ASSERT_NE(program.window, 0UL) << program.child.err;
    // The baseline runs on a server of its own: covering the program's
    // window would stop its frames, as GLUT draws no hidden window.
    XServer baselineServer = startXvfb();
    ASSERT_FALSE(baselineServer.display.empty());
    std::vector<std::string> baselineEnvironment = steadyMalloc;
    baselineEnvironment.push_back("DISPLAY=" + baselineServer.display);
    ChildProcess minimal = startChild({MINIMAL_GLUT_PATH, "soak baseline"}, baselineEnvironment);
    XDisplay* baselineDisplay = openTestDisplay(baselineServer.display);
    const XWindow baseline = waitForWindow(baselineDisplay, "soak baseline");
    ASSERT_NE(baseline, 0UL);

    // Both programs at the largest and the smallest size, and their lines
    // smoothed, so that the GL driver has made its buffers and compiled its
    // shader variants early.
    const auto resizeBoth = [&](unsigned width, unsigned height) {
        XResizeWindow(program.display, program.window, width, height);
        XResizeWindow(baselineDisplay, baseline, width, height);
        XSync(program.display, False);
        XSync(baselineDisplay, False);
    };
    // The largest size is held for a few seconds, smoothed, while the arm
    // moves through its poses: what the renderer keeps for drawing lines
    // grows with the poses met at a size, up to what the widest reach at
    // the largest size needs, and the baseline draws no lines.
    tapKey(program.display, XK_a);
    for (const auto& [width, height] : {std::pair{2000U, 1500U}, std::pair{1U, 1U}, std::pair{350U, 350U}}) {
        resizeBoth(width, height);
        ASSERT_TRUE(framesComing(program));
        if (width == 2000U) {
            sleepMs(5000);
        }
    }
    tapKey(program.display, XK_a);

    focusWindow(baselineDisplay, baseline);
    KeyChooser keys(program.display, baselineDisplay, seed);
    std::mt19937 random(seed);
    bool paused = false;
    bool smoothed = false;
    // Random keys and sizes for a while, checking every 2 s that the program
    // lives and, unless paused, draws.
    const auto randomInput = [&](int forSeconds) {
        const auto start = Clock::now();
        auto nextCheck = start + std::chrono::seconds(2);
        while (Clock::now() - start < std::chrono::seconds(forSeconds)) {
            // Twenty keys, then a resize: slow enough that both programs
            // take every size, so the driver's memory per resize counts alike.
            for (int i = 0; i < 20; ++i) {
                const int character = keys.tapRandomKey();
                paused = paused != (character == 'p' || character == 'P');
                smoothed = smoothed != (character == 'a' || character == 'A');
                sleepMs(5);
            }
            // From 1 pixel (X allows no 0) to 2000x1500, mostly small: the
            // software renderer draws those fast, and more frames show a
            // leak per frame sooner.
            const auto side = [&](unsigned largest) {
                const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
                return 1U + static_cast<unsigned>((largest - 1) * u * u * u);
            };
            const unsigned width = side(2000);
            resizeBoth(width, side(1500));

            if (Clock::now() >= nextCheck) {
                int status = 0;
                if (waitpid(program.child.pid, &status, WNOHANG) != 0) {
                    program.child.pid = -1;
                    drainOutput(program.child);
                    FAIL() << "the program died with status " << status << "; seed " << seed << "; stderr:\n"
                           << program.child.err;
                }
                if (!paused) {
                    ASSERT_TRUE(framesComing(program)) << "no frames while running; seed " << seed;
                }
                nextCheck = Clock::now() + std::chrono::seconds(2);
            }
        }
    };
    // Memory is read running, with both windows at the same size, reached
    // from the same size, and their lines sharp; each program has drawn at
    // that size, so what the driver holds does not depend on the last
    // random size.
    FrameWatch baselineFrames = watchFrames(baselineDisplay, baseline);
    const auto settle = [&] {
        if (paused) {
            tapKey(program.display, XK_p);
            paused = false;
        }
        if (smoothed) {
            tapKey(program.display, XK_a);
            tapKey(baselineDisplay, XK_a);
            smoothed = false;
        }
        for (const auto& [width, height] : {std::pair{300U, 300U}, std::pair{350U, 350U}}) {
            resizeBoth(width, height);
            EXPECT_TRUE(waitForFrameAfterEvents(program.frames) && waitForFrameAfterEvents(baselineFrames));
        }
    };

    // The first third warms up: the driver's pools grow to what the arm's
    // poses and the window sizes need. After it, each of four quarters of
    // the rest is measured apart. The pools can still step up now and then,
    // by a block of a megabyte when a rarer pose meets a larger size; a
    // leak grows in every quarter.
    const int warmUp = seconds / 3;
    constexpr int MEASURED_PARTS = 4;
    ASSERT_NO_FATAL_FAILURE(randomInput(warmUp));
    std::vector<std::pair<long, long>> readings; // the program's and the baseline's, KiB
    const auto read = [&] {
        settle();
        readings.emplace_back(steadyResidentKiB(program.child.pid), steadyResidentKiB(minimal.pid));
    };
    read();
    for (int part = 0; part < MEASURED_PARTS; ++part) {
        ASSERT_NO_FATAL_FAILURE(randomInput((seconds - warmUp) / MEASURED_PARTS));
        read();
    }
    long leastExcess = 0;
    for (std::size_t part = 1; part < readings.size(); ++part) {
        const long programGrowth = readings[part].first - readings[part - 1].first;
        const long baselineGrowth = readings[part].second - readings[part - 1].second;
        std::cout << "soak: part " << part << " of " << MEASURED_PARTS << ": resident memory grew by " << programGrowth
                  << " KiB, the minimal GLUT program's by " << baselineGrowth << " KiB\n";
        leastExcess =
            part == 1 ? programGrowth - baselineGrowth : std::min(leastExcess, programGrowth - baselineGrowth);
    }
    // 128 KiB in a part of the default 10 s: a leak of 13 KiB a second,
    // some 13 bytes a frame, shows in every part.
    const long allowedExcess = 128L * (seconds - warmUp) / MEASURED_PARTS / 10;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's quarantine holds freed memory back, so resident
    // memory tells nothing here; LeakSanitizer watches for leaks instead.
    static_cast<void>(leastExcess);
    static_cast<void>(allowedExcess);
#else
    EXPECT_LE(leastExcess, allowedExcess)
        << "the program grew more than the minimal GLUT program in every part; seed " << seed;
#endif
    tapKey(program.display, XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child)), 1) << "seed " << seed;
    EXPECT_TRUE(program.child.out.ends_with(CREDITS)) << "seed " << seed;
    stopChild(minimal);
    stopWatchingFrames(baselineFrames);
    closeTestDisplay(baselineDisplay);
    stopXServer(baselineServer);
}

} // namespace
