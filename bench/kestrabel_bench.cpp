// SPDX-License-Identifier: MIT
// Kestrabel's benchmarks, each figure measured side by side with a baseline
// in the same run on one private Xvfb: the frame against an empty frame,
// the animation step, the whole program's frame rate against two minimal
// GLUT programs, the question box against xmessage, start-up, and heap
// allocations per frame. Prints one table with every figure and its budget.
//
// --quick runs everything briefly, as a smoke test; other arguments go to
// Google Benchmark.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/fake_clock.h"
#include "support/running_program.h"
#include "support/x_server.h"

// After the support headers, whose names Xlib's macros would break.
#include <GL/freeglut.h>

#include "arm/arm.h"
#include "platform/question.h"

namespace {

using Clock = std::chrono::steady_clock;

bool quick; // brief runs: the figures only show that everything works

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// ---------------------------------------------------------------------------
// In-process: the frame and the animation step

void resizeWindow(int width, int height)
{
    glutReshapeWindow(width, height);
    for (int tries = 0; tries < 1000 && (glutGet(GLUT_WINDOW_WIDTH) != width || glutGet(GLUT_WINDOW_HEIGHT) != height);
         ++tries) {
        glutMainLoopEvent();
        usleep(1000);
    }
    setupView(width, height);
}

void emptyFrame()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

void benchmarkFrame(benchmark::State& state, void (*frame)())
{
    resizeWindow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    resetJoints();
    for (auto _ : state) {
        frame();
    }
    glFinish();
}

void BM_ArmFrame(benchmark::State& state)
{
    benchmarkFrame(state, drawScene);
}

void BM_EmptyFrame(benchmark::State& state)
{
    benchmarkFrame(state, emptyFrame);
}

void BM_StepAnimation(benchmark::State& state)
{
    resetJoints();
    lastTime = fakeClock;
    for (auto _ : state) {
        fakeClock += 10;
        stepAnimation();
    }
}

BENCHMARK(BM_ArmFrame)->Args({350, 350})->Args({640, 480})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Args({350, 350})->Args({640, 480})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAnimation)->Unit(benchmark::kNanosecond);

// Keeps each benchmark's mean real time per iteration, by name.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_Tabular) {} // no colours: the output goes into logs

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
};

// ---------------------------------------------------------------------------
// Whole programs

// Sums freeglut's "F frames in T seconds" reports.
struct FrameCount {
    double frames = 0.0;
    double seconds = 0.0;
};

FrameCount countFrames(const std::string& reports)
{
    FrameCount count;
    std::istringstream lines(reports);
    std::string line;
    while (std::getline(lines, line)) {
        double frames = 0.0;
        double seconds = 0.0;
        if (std::sscanf(line.c_str(), "freeglut: %lf frames in %lf seconds", &frames, &seconds) == 2) {
            count.frames += frames;
            count.seconds += seconds;
        }
    }
    return count;
}

const char* const MINIMAL_TITLE = "minimal baseline";

// Starts Kestrabel (answering No) or a minimal GLUT program, and waits for
// its first frame.
RunningProgram startMeasured(const std::string& which, const std::vector<std::string>& environment)
{
    if (which == "kestrabel") {
        RunningProgram program = startProgram({}, environment);
        if (answerQuestion(program, XK_n)) {
            waitForArmWindow(program);
        }
        return program;
    }
    RunningProgram program;
    std::vector<std::string> argv{MINIMAL_GLUT_PATH};
    if (which == "boxes") {
        argv.emplace_back("--boxes");
    }
    argv.emplace_back(MINIMAL_TITLE);
    program.child = startChild(argv, environment);
    program.display = openTestDisplay();
    program.window = waitForWindow(program.display, MINIMAL_TITLE);
    return program;
}

// Frame rates of the three programs, run in turn for the same time, round
// after round.
std::map<std::string, double> frameRates()
{
    const std::vector<std::string> programs{"kestrabel", "boxes", "clear"};
    std::map<std::string, FrameCount> counts;
    const int rounds = quick ? 1 : 4;
    const int runMs = quick ? 600 : 2500;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& which : programs) {
            RunningProgram program = startMeasured(which, {"GLUT_FPS=250"});
            // The first report covers the start-up: leave it out.
            waitForOutput(program.child, "FPS", true, 5000);
            drainOutput(program.child);
            program.child.err.clear();
            sleepMs(runMs);
            drainOutput(program.child);
            const FrameCount count = countFrames(program.child.err);
            counts[which].frames += count.frames;
            counts[which].seconds += count.seconds;
            closeProgram(program);
        }
    }
    std::map<std::string, double> rates;
    for (const auto& [which, count] : counts) {
        rates[which] = count.seconds > 0.0 ? count.frames / count.seconds : 0.0;
    }
    return rates;
}

// Heap allocations per frame, counted by the preload library.
double allocationsPerFrame(const std::string& which)
{
    RunningProgram program = startMeasured(which, {"LD_PRELOAD=" MALLOC_COUNTER_PATH});
    sleepMs(quick ? 300 : 1000); // warm-up
    // Asks for the counts and reads the line that reports them.
    struct Counts {
        double allocations = -1.0, frames = -1.0;
    };
    const auto readCounts = [&] {
        drainOutput(program.child);
        const std::size_t from = program.child.err.size();
        kill(program.child.pid, SIGUSR1);
        for (int waited = 0; waited < 2000; waited += 5) {
            drainOutput(program.child);
            const std::size_t at = program.child.err.find("allocations: ", from);
            if (at != std::string::npos && program.child.err.find('\n', at) != std::string::npos) {
                Counts counts;
                std::sscanf(program.child.err.c_str() + at, "allocations: %lf frames: %lf", &counts.allocations,
                            &counts.frames);
                return counts;
            }
            sleepMs(5);
        }
        return Counts{};
    };
    const Counts before = readCounts();
    sleepMs(quick ? 600 : 3000);
    const Counts after = readCounts();
    closeProgram(program);
    const double frames = after.frames - before.frames;
    return before.frames >= 0.0 && frames > 0.0 ? (after.allocations - before.allocations) / frames : -1.0;
}

// ---------------------------------------------------------------------------
// The question box and start-up

// Time until a window with the title is viewable, and, when askedFocus,
// has the keyboard focus.
double millisecondsUntilWindow(XDisplay* display, Clock::time_point start, const std::string& title, bool askedFocus)
{
    XWindow window = 0;
    while ((window = findWindow(display, title)) == 0 && millisecondsSince(start) < 10000) {
        usleep(500);
    }
    if (askedFocus) {
        waitForFocus(display, window);
    }
    return millisecondsSince(start);
}

double questionBoxMs(XDisplay* display)
{
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        _exit(askYesNo(QUESTION_TEXT.c_str(), QUESTION_TITLE.c_str(), nullptr) ? 0 : 1);
    }
    const double ms = millisecondsUntilWindow(display, start, QUESTION_TITLE, true);
    tapKey(display, XK_n);
    waitpid(child, nullptr, 0);
    waitUntilGone(display, QUESTION_TITLE);
    return ms;
}

double xmessageMs(XDisplay* display)
{
    const auto start = Clock::now();
    ChildProcess xmessage =
        startChild({"/usr/bin/xmessage", "-title", QUESTION_TITLE, "-center", "-buttons", "Yes:0,No:1", QUESTION_TEXT});
    const double ms = millisecondsUntilWindow(display, start, QUESTION_TITLE, false);
    stopChild(xmessage);
    waitUntilGone(display, QUESTION_TITLE);
    return ms;
}

struct StartUp {
    double toQuestion;   // process start to the box on screen, taking keys
    double toFirstFrame; // the answer to the first frame on screen
};

StartUp startUpMs()
{
    const auto start = Clock::now();
    RunningProgram program = startProgram();
    StartUp times{};
    times.toQuestion = millisecondsUntilWindow(program.display, start, QUESTION_TITLE, true);
    tapKey(program.display, XK_n);
    const auto answered = Clock::now();
    waitForArmWindow(program);
    times.toFirstFrame = millisecondsSince(answered);
    closeProgram(program);
    return times;
}

// ---------------------------------------------------------------------------
// The table

struct Row {
    std::string figure;
    std::string measured;
    std::string budget;
    bool holds = true;
};

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void printTable(const std::vector<Row>& rows)
{
    std::printf("\n| figure | measured | budget |\n|---|---|---|\n");
    for (const Row& row : rows) {
        std::printf("| %s | %s | %s%s |\n", row.figure.c_str(), row.measured.c_str(), row.budget.c_str(),
                    row.holds ? "" : " **missed**");
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else {
            arguments.push_back(argv[i]);
        }
    }
    static char minTime[] = "--benchmark_min_time=0.05";
    if (quick) {
        arguments.push_back(minTime);
    }
    int benchmarkArgc = static_cast<int>(arguments.size());
    benchmark::Initialize(&benchmarkArgc, arguments.data());

    XServer server = startXvfb();
    if (server.display.empty()) {
        std::fprintf(stderr, "kestrabel_bench: Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", server.display.c_str(), 1);

    int glutArgc = 1;
    glutInit(&glutArgc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(350, 350);
    glutCreateWindow("kestrabel_bench");
    glutDisplayFunc([] {}); // frames are drawn by the benchmarks alone
    glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    glutExit();

    std::vector<Row> rows;
    for (const char* size : {"350/350", "640/480"}) {
        const double arm = collector.times["BM_ArmFrame/" + std::string(size)];
        const double empty = collector.times["BM_EmptyFrame/" + std::string(size)];
        std::string label = size;
        std::replace(label.begin(), label.end(), '/', 'x');
        rows.push_back({"frame at " + label + ": arm / empty frame (time)",
                        format("%.2f", arm / empty) + format(" (%.0f µs", arm) + format(" / %.0f µs)", empty),
                        "none, for information"});
    }
    rows.push_back(
        {"`stepAnimation` per call", format("%.0f ns", collector.times["BM_StepAnimation"]), "none, for information"});

    std::printf("\nMeasuring the whole programs...\n");
    const std::map<std::string, double> rates = frameRates();
    const double againstBoxes = rates.at("kestrabel") / rates.at("boxes");
    rows.push_back({"frame rate: Kestrabel / minimal program drawing the ten boxes",
                    format("%.2f", againstBoxes) + format(" (%.0f FPS", rates.at("kestrabel")) +
                        format(" / %.0f FPS)", rates.at("boxes")),
                    "at least 0.95", againstBoxes >= 0.95});
    rows.push_back(
        {"frame rate: Kestrabel / minimal clear-and-swap program",
         format("%.2f", rates.at("kestrabel") / rates.at("clear")) + format(" (%.0f FPS)", rates.at("clear")),
         "none, for information"});

    XDisplay* display = openTestDisplay();
    std::vector<double> ours;
    std::vector<double> xmessages;
    std::vector<double> toQuestion;
    std::vector<double> toFirstFrame;
    for (int i = 0; i < (quick ? 1 : 5); ++i) {
        ours.push_back(questionBoxMs(display));
        xmessages.push_back(xmessageMs(display));
        const StartUp startUp = startUpMs();
        toQuestion.push_back(startUp.toQuestion);
        toFirstFrame.push_back(startUp.toFirstFrame);
    }
    closeTestDisplay(display);
    rows.push_back({"question box: call to box mapped with the focus / xmessage to mapped",
                    format("%.1f ms", median(ours)) + format(" / %.1f ms", median(xmessages)),
                    "none, for information"});
    rows.push_back({"start-up: process start to the box taking keys", format("%.1f ms", median(toQuestion)),
                    "none, for information"});
    rows.push_back({"start-up: the answer to the first frame on screen", format("%.1f ms", median(toFirstFrame)),
                    "none, for information"});

    const double programAllocations = allocationsPerFrame("kestrabel");
    const double minimalAllocations = allocationsPerFrame("boxes");
    // A one-off allocation now and then (a resize, a late cache) is not a
    // per-frame cost: equal means within one allocation in twenty frames.
    const bool equal = programAllocations >= 0.0 && std::fabs(programAllocations - minimalAllocations) < 0.05;
    rows.push_back({"heap allocations per frame: Kestrabel / minimal program drawing the ten boxes",
                    format("%.3f", programAllocations) + format(" / %.3f", minimalAllocations), "equal (to 0.05)",
                    equal});

    stopXServer(server);
    if (quick) {
        // Brief runs show that everything works; their figures are too
        // rough to hold against the budgets.
        for (Row& row : rows) {
            row.holds = true;
        }
        std::printf("\n(--quick: budgets not checked)\n");
    }
    printTable(rows);
    const bool allHold = std::all_of(rows.begin(), rows.end(), [](const Row& row) { return row.holds; });
    return allHold ? 0 : 1;
}
