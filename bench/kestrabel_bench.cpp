// SPDX-License-Identifier: MIT
// Kestrabel's benchmarks, each figure measured side by side with a baseline
// in the same run on one private Xvfb: the frame against an empty frame,
// the animation step, the whole program's frame rate against two minimal
// GLUT programs, its start-up against floors of plain Xlib and Xft
// programs, and heap allocations per frame; and, on Xorg with the dummy
// driver where it can run, the switches into and out of game mode. The
// whole programs run in interleaved rounds, each round in another order,
// and their figures are given as median [min-max]. Prints one table with
// every figure and its budget.
//
// --quick runs everything briefly, as a smoke test; other arguments go to
// Google Benchmark.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "start_watch.h"
#include "support/allocation_count.h"
#include "support/running_program.h"
#include "support/x_server.h"

// After the support headers, whose names Xlib's macros would break.
#include <GL/freeglut.h>

#include "app/app.h"
#include "arm/arm.h"

namespace {

bool quick; // brief runs: the figures only show that everything works

// A figure over the rounds; budgets are judged on the median.
struct Spread {
    double min = -1.0, median = -1.0, max = -1.0;
};

// The spread of the figures measured; -1 marks a round that missed it.
Spread spreadOf(std::vector<double> values)
{
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// Applies fields to each round and takes the spread of the results.
template <typename Round, typename Field> Spread spreadOf(const std::vector<Round>& rounds, Field field)
{
    std::vector<double> values;
    for (const Round& round : rounds) {
        values.push_back(field(round));
    }
    return spreadOf(values);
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
    std::int32_t now = 0;
    resetScene(now);
    for (auto _ : state) {
        now += 10;
        advanceAnimation(now);
    }
}

BENCHMARK(BM_ArmFrame)->Args({350, 350})->Args({640, 480})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Args({350, 350})->Args({640, 480})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAnimation)->Unit(benchmark::kNanosecond);

// Keeps each benchmark's mean real time per iteration, by name.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_Tabular) {} // no colours: the output goes into logs

    // One line of context instead of the library's own, which warns on
    // standard error that the library was built as DEBUG, as Debian's is:
    // the loop that times each benchmark is a template of its header,
    // compiled here with this program's flags.
    bool ReportContext(const Context& context) override
    {
        name_field_width_ = context.name_field_width;
        printed_header_ = false;
        const std::vector<double>& load = context.cpu_info.load_avg;
        std::printf("%d cores, load average %.2f\n", context.cpu_info.num_cpus, load.empty() ? 0.0 : load[0]);
        return true;
    }

    // A brief run's times show in the table of figures alone.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        if (!quick) {
            ConsoleReporter::ReportRuns(runs);
        }
    }

    std::map<std::string, double> times;
};

// ---------------------------------------------------------------------------
// Whole programs

// The minimal GLUT programs' window titles, one for each.
std::string minimalTitle(const std::string& which)
{
    return "minimal " + which;
}

std::string titleOf(const std::string& which)
{
    return which == "kestrabel" ? WINDOW_TITLE : minimalTitle(which);
}

// Starts Kestrabel (answering No) or a minimal GLUT program, "boxes" or
// "clear", and waits for its window.
RunningProgram startMeasured(const std::string& which, const std::vector<std::string>& environment = {})
{
    if (which == "kestrabel") {
        RunningProgram program = startProgram({}, environment);
        if (answerQuestion(program, XK_n)) {
            program.window = waitForWindow(program.display, WINDOW_TITLE);
        }
        return program;
    }
    RunningProgram program;
    std::vector<std::string> argv{MINIMAL_GLUT_PATH};
    if (which == "boxes") {
        argv.emplace_back("--boxes");
    }
    argv.emplace_back(minimalTitle(which));
    program.child = startChild(argv, environment);
    program.display = openTestDisplay();
    program.window = waitForWindow(program.display, minimalTitle(which));
    return program;
}

// The programs in the order for the given round: each round starts one
// later, so that none is always measured first or right after another.
std::vector<std::string> inRoundOrder(std::vector<std::string> programs, int round)
{
    std::rotate(programs.begin(), programs.begin() + round % static_cast<int>(programs.size()), programs.end());
    return programs;
}

// Frames per second between the first and the last of the frames, or -1
// for fewer than two.
double frameRate(const std::vector<Clock::time_point>& frames)
{
    if (frames.size() < 2) {
        return -1.0;
    }
    const auto [first, last] = std::minmax_element(frames.begin(), frames.end());
    const double seconds = std::chrono::duration<double>(*last - *first).count();
    return seconds > 0.0 ? static_cast<double>(frames.size() - 1) / seconds : -1.0;
}

// How long each program runs at a time while the frame rates are measured.
constexpr int SLICE_MS = 200;

// Frame rates of the three programs, all started at once, each let run
// alone, on top of the others, for a short slice while the others are
// stopped, slice after slice: a change of load meets all three alike. Each
// rate is counted from the frames that the server drew, in one slice; the
// first round only warms up. Each program's rate in each round.
std::map<std::string, std::vector<double>> frameRates()
{
    const std::vector<std::string> programs{"kestrabel", "boxes", "clear"};
    StartWatch* watch = startWatching();
    std::map<std::string, RunningProgram> running;
    for (const std::string& which : programs) {
        running[which] = startMeasured(which);
        kill(running[which].child.pid, SIGSTOP);
    }
    std::map<std::string, std::vector<double>> rates;
    const int rounds = quick ? 2 : 41;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& which : inRoundOrder(programs, round)) {
            RunningProgram& program = running[which];
            raiseWindow(program.display, program.window);
            const auto from = Clock::now();
            kill(program.child.pid, SIGCONT);
            keepWatching(watch, SLICE_MS);
            kill(program.child.pid, SIGSTOP);
            // The frames it had sent before it stopped.
            keepWatching(watch, 5);
            if (round > 0) {
                rates[which].push_back(frameRate(framesSince(watch, titleOf(which), from)));
            }
        }
    }
    for (auto& [which, program] : running) {
        kill(program.child.pid, SIGCONT);
        closeProgram(program);
    }
    stopWatching(watch);
    return rates;
}

// Heap allocations per frame, counted by the preload library.
double allocationsPerFrame(const std::string& which)
{
    RunningProgram program = startMeasured(which, {countingAllocations()});
    const double perFrame = allocationsPerFrame(program, quick ? 300 : 1000, quick ? 600 : 3000);
    closeProgram(program);
    return perFrame;
}

// ---------------------------------------------------------------------------
// The question box and start-up

double millisecondsBetween(Clock::time_point from, std::optional<Clock::time_point> to)
{
    return to ? std::chrono::duration<double, std::milli>(*to - from).count() : -1.0;
}

// Start-up figures in milliseconds, each timed through one watcher from the
// program's exec or the key press; -1 when missed.
struct StartUp {
    double toBox = -1.0;               // Kestrabel: exec to its box mapped with the focus
    double answerAtOnceToFrame = -1.0; // Kestrabel: No, pressed at once, to the first frame
    double execToFrame = -1.0;         // the same from exec
    double answerLaterToFrame = -1.0;  // the same, pressed as a person would
    double xlibFloor = -1.0;           // a bare Xlib program: exec to its window mapped
    double xftFloor = -1.0;            // the same, opening an Xft font first and drawing a line
    double xmessageToBox = -1.0;       // xmessage under LANG=C: exec to its box mapped
    double glutToFrame = -1.0;         // a bare GLUT program: exec to its first frame
    double runScriptToBox = -1.0;      // ./scripts/run with nothing to build: exec to the box mapped with the focus
};

// A quick person's reaction to a box that has just appeared.
constexpr int PERSON_ANSWERS_AFTER_MS = 300;

// Starts Kestrabel and answers No once the box has been on screen for
// answerAfterMs; returns the time to the box and from the answer to the
// first frame.
std::pair<double, double> startKestrabel(XDisplay* display, int answerAfterMs)
{
    StartWatch* watch = startWatching();
    ChildProcess program = startChild({kestrabelPath()});
    const auto start = program.executed;
    const std::optional<Clock::time_point> shown = whenShown(watch, QUESTION_TITLE, true);
    std::pair<double, double> times{millisecondsBetween(start, shown), -1.0};
    if (shown) {
        std::this_thread::sleep_until(*shown + std::chrono::milliseconds(answerAfterMs));
        // Taken before the key is sent: a starved benchmark may read the
        // clock late, never early.
        const auto answered = Clock::now();
        tapKey(display, XK_n);
        times.second = millisecondsBetween(answered, whenDrawn(watch, WINDOW_TITLE, answered));
    }
    stopChild(program);
    stopWatching(watch);
    return times;
}

// Exec to the window with the title mapped, and with withFocus also
// focused, in ms; within timeoutMs.
double execToMapped(const std::string& title, const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment = {}, bool withFocus = false, int timeoutMs = 10000)
{
    StartWatch* watch = startWatching();
    ChildProcess program = startChild(argv, environment);
    const auto start = program.executed;
    const double ms = millisecondsBetween(start, whenShown(watch, title, withFocus, timeoutMs));
    stopChild(program);
    stopWatching(watch);
    return ms;
}

void startFloors(StartUp& times)
{
    times.xlibFloor = execToMapped("xlib floor", {FLOOR_WINDOW_PATH, "xlib floor"});
    times.xftFloor = execToMapped("xft floor", {FLOOR_WINDOW_PATH, "--text", "xft floor"});
}

// Under C.UTF-8 xmessage would parse the whole Compose table first.
void startXmessage(StartUp& times)
{
    times.xmessageToBox = execToMapped(
        QUESTION_TITLE,
        {"/usr/bin/xmessage", "-title", QUESTION_TITLE, "-center", "-buttons", "Yes:0,No:1", QUESTION_TEXT},
        {"LANG=C", "LC_ALL=C"});
}

void startBareGlut(StartUp& times)
{
    StartWatch* watch = startWatching();
    ChildProcess program = startChild({MINIMAL_GLUT_PATH, minimalTitle("clear")});
    const auto start = program.executed;
    times.glutToFrame = millisecondsBetween(start, whenDrawn(watch, minimalTitle("clear"), start));
    stopChild(program);
    stopWatching(watch);
}

// The start-ups in turn, round after round. ./scripts/run goes once first,
// untimed, to leave the stamp of a build by which it knows that nothing
// is left to build.
std::vector<StartUp> startUps()
{
    XDisplay* display = openTestDisplay();
    execToMapped(QUESTION_TITLE, {RUN_SCRIPT_PATH}, {}, true, 120000);
    std::vector<StartUp> rounds(quick ? 1 : 41);
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        StartUp& times = rounds[round];
        for (const std::string& which :
             inRoundOrder({"kestrabel", "kestrabel-later", "floors", "xmessage", "glut", "run-script"},
                          static_cast<int>(round))) {
            if (which == "kestrabel") {
                std::tie(times.toBox, times.answerAtOnceToFrame) = startKestrabel(display, 0);
                if (times.toBox >= 0.0 && times.answerAtOnceToFrame >= 0.0) {
                    times.execToFrame = times.toBox + times.answerAtOnceToFrame;
                }
            } else if (which == "kestrabel-later") {
                times.answerLaterToFrame = startKestrabel(display, PERSON_ANSWERS_AFTER_MS).second;
            } else if (which == "floors") {
                startFloors(times);
            } else if (which == "xmessage") {
                startXmessage(times);
            } else if (which == "run-script") {
                times.runScriptToBox = execToMapped(QUESTION_TITLE, {RUN_SCRIPT_PATH}, {}, true);
            } else {
                startBareGlut(times);
            }
        }
    }
    closeTestDisplay(display);
    return rounds;
}

// Full screen on a server that switches modes, in milliseconds; -1 when
// missed.
struct GameModeStart {
    double answerToSwitch = -1.0; // Yes, pressed as a person would, to the screen in 640x480
    double answerToFrame = -1.0;  // Yes to the first 640x480 frame
    double escToRestore = -1.0;   // Esc to the desktop's mode back
};

// Waits up to 10 s for the screen to show the mode; when it did, if it did.
std::optional<Clock::time_point> whenModeIs(XDisplay* display, StartWatch* watch, std::pair<int, int> mode)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (videoMode(display) == mode) {
            return Clock::now();
        }
        catchUp(watch);
        usleep(200);
    }
    return std::nullopt;
}

GameModeStart startInGameMode(const std::string& displayName)
{
    XDisplay* display = openTestDisplay(displayName);
    const std::pair<int, int> desktop = videoMode(display);
    StartWatch* watch = startWatching(displayName);
    ChildProcess program = startChild({kestrabelPath(), "-display", displayName});
    GameModeStart times;
    if (const std::optional<Clock::time_point> shown = whenShown(watch, QUESTION_TITLE, true)) {
        std::this_thread::sleep_until(*shown + std::chrono::milliseconds(PERSON_ANSWERS_AFTER_MS));
        const auto answered = Clock::now();
        tapKey(display, XK_y);
        times.answerToSwitch = millisecondsBetween(answered, whenModeIs(display, watch, {640, 480}));
        // freeglut's game-mode window is titled FREEGLUT when it maps; the
        // program gives it its own name only after.
        times.answerToFrame = millisecondsBetween(answered, whenDrawn(watch, "FREEGLUT", answered, 640, 480));
        const auto escaped = Clock::now();
        tapKey(display, XK_Escape);
        times.escToRestore = millisecondsBetween(escaped, whenModeIs(display, watch, desktop));
    }
    waitChild(program);
    stopChild(program);
    stopWatching(watch);
    closeTestDisplay(display);
    return times;
}

// The game-mode start-ups on Xorg with the dummy driver, round after round;
// none where that server cannot run, with the reason.
std::vector<GameModeStart> gameModeStarts(std::string& unavailable)
{
    unavailable = dummyXorgUnavailable();
    if (!unavailable.empty()) {
        return {};
    }
    char logDirectory[] = "/tmp/kestrabel-bench-xorg-XXXXXX";
    if (mkdtemp(logDirectory) == nullptr) {
        unavailable = "no directory for the Xorg log";
        return {};
    }
    XServer server = startDummyXorg(XORG_DUMMY_CONFIG, logDirectory);
    std::vector<GameModeStart> rounds;
    if (server.display.empty()) {
        unavailable = std::string("Xorg did not start; see ") + logDirectory + "/Xorg.log";
        return rounds;
    }
    for (int round = 0; round < (quick ? 1 : 7); ++round) {
        rounds.push_back(startInGameMode(server.display));
    }
    stopXServer(server);
    std::filesystem::remove_all(logDirectory);
    return rounds;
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

// The median by the pattern, then the range: "62.0 ms [55.1-70.3]"; a
// single round's figure alone.
std::string spreadText(const char* pattern, const Spread& spread)
{
    if (spread.median < 0.0) {
        return "missed";
    }
    if (spread.min == spread.max) {
        return format(pattern, spread.median);
    }
    return format(pattern, spread.median) + format(" [%.3g", spread.min) + format("-%.3g]", spread.max);
}

// The table for docs/benchmarks.md, each figure outside its budget marked.
void printTable(const std::vector<Row>& rows)
{
    std::printf("\n| figure | measured | budget |\n|---|---|---|\n");
    for (const Row& row : rows) {
        std::printf("| %s | %s | %s%s |\n", row.figure.c_str(), row.measured.c_str(), row.budget.c_str(),
                    row.holds ? "" : " **missed**");
    }
}

// The columns that UTF-8 text takes: "µ" is two bytes and one column.
std::size_t columnsOf(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
}

// Prints the text in lines of at most 80 columns, broken between words,
// each line after the indent.
void printWrapped(const std::string& text, const std::string& indent)
{
    constexpr std::size_t WIDTH = 80;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && columnsOf(indent + line) + 1 + columnsOf(word) > WIDTH) {
            std::printf("%s%s\n", indent.c_str(), line.c_str());
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    std::printf("%s%s\n", indent.c_str(), line.c_str());
}

// A brief run's figures, each under its name: they show that every
// benchmark runs, but one round is too rough to hold against a budget or
// to compare two programs by.
void printBriefFigures(const std::vector<Row>& rows)
{
    std::printf("\n");
    printWrapped("Each benchmark ran once, briefly, to show that it works. One round is too rough for its figures "
                 "to mean much: two programs' frame rates or start-ups measured side by side may differ several "
                 "times over under load. ./scripts/bench measures them over 41 rounds and judges the budgets.",
                 "");
    for (const Row& row : rows) {
        std::printf("\n");
        printWrapped(row.figure, "");
        printWrapped(row.measured, "    ");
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
    const std::map<std::string, std::vector<double>> rates = frameRates();
    std::vector<double> againstBoxes;
    std::vector<double> againstClear;
    const auto ratio = [](double rate, double baseline) {
        return rate > 0.0 && baseline > 0.0 ? rate / baseline : -1.0;
    };
    for (std::size_t round = 0; round < rates.at("kestrabel").size(); ++round) {
        againstBoxes.push_back(ratio(rates.at("kestrabel")[round], rates.at("boxes")[round]));
        againstClear.push_back(ratio(rates.at("kestrabel")[round], rates.at("clear")[round]));
    }
    const Spread boxesRatio = spreadOf(againstBoxes);
    rows.push_back({"frame rate: Kestrabel / minimal program drawing the ten boxes",
                    spreadText("%.2f", boxesRatio) + format(" (%.0f FPS", spreadOf(rates.at("kestrabel")).median) +
                        format(" / %.0f FPS)", spreadOf(rates.at("boxes")).median),
                    "median at least 0.95", boxesRatio.median >= 0.95});
    rows.push_back(
        {"frame rate: Kestrabel / minimal clear-and-swap program",
         spreadText("%.2f", spreadOf(againstClear)) + format(" (%.0f FPS)", spreadOf(rates.at("clear")).median),
         "none, for information"});

    const std::vector<StartUp> starts = startUps();
    const auto spreadOfField = [&](double StartUp::*field) {
        return spreadOf(starts, [&](const StartUp& s) { return s.*field; });
    };
    const auto median = [&](double StartUp::*field) { return spreadText("%.1f ms", spreadOfField(field)); };
    // Judged on the ratio of the medians: each start-up's own noise, most of
    // it fontconfig reading its configuration, is larger than any drift
    // between two of a round, and the median of ratios of two such noisy
    // figures reads high. The rounds' own ratios are shown too.
    const Spread box = spreadOfField(&StartUp::toBox);
    const Spread floor = spreadOfField(&StartUp::xftFloor);
    const double boxRatio = box.median > 0.0 && floor.median > 0.0 ? box.median / floor.median : -1.0;
    const Spread roundRatios = spreadOf(
        starts, [](const StartUp& s) { return s.toBox < 0.0 || s.xftFloor <= 0.0 ? -1.0 : s.toBox / s.xftFloor; });
    rows.push_back({"start-up: exec to the box mapped with the focus, Kestrabel / the Xlib + Xft floor (to mapped)",
                    format("%.2f", boxRatio) + " of the medians; " + median(&StartUp::toBox) + " / " +
                        median(&StartUp::xftFloor) + "; in each round " + spreadText("%.2f", roundRatios),
                    "ratio of the medians at most 1.1", boxRatio >= 0.0 && boxRatio <= 1.1});
    rows.push_back({"start-up floors: bare Xlib window; xmessage under LANG=C, exec to mapped",
                    median(&StartUp::xlibFloor) + "; " + median(&StartUp::xmessageToBox), "none, for information"});
    rows.push_back({"start-up: Kestrabel's No, pressed 300 ms after the box appeared, to the first frame",
                    spreadText("%.1f ms", spreadOf(starts, [](const StartUp& s) { return s.answerLaterToFrame; })),
                    "none, for information"});
    rows.push_back({"start-up: Kestrabel's No, pressed as soon as the box appeared, to the first frame; exec to it",
                    spreadText("%.1f ms", spreadOf(starts, [](const StartUp& s) { return s.answerAtOnceToFrame; })) +
                        "; " + spreadText("%.1f ms", spreadOf(starts, [](const StartUp& s) { return s.execToFrame; })),
                    "none, for information"});
    const Spread throughScript = spreadOfField(&StartUp::runScriptToBox);
    const bool scriptMeasured = throughScript.median >= 0.0 && box.median >= 0.0;
    const double scriptAdds = throughScript.median - box.median;
    rows.push_back({"start-up: `./scripts/run` with nothing to build, exec to the box mapped with the focus, "
                    "against the program's own",
                    (scriptMeasured ? format("%+.1f ms of the medians; ", scriptAdds) : "missed; ") +
                        median(&StartUp::runScriptToBox) + " / " + median(&StartUp::toBox),
                    "at most 100 ms more", scriptMeasured && scriptAdds <= 100.0});
    rows.push_back({"start-up: bare GLUT program, exec to its first frame",
                    spreadText("%.1f ms", spreadOf(starts, [](const StartUp& s) { return s.glutToFrame; })),
                    "none, for information"});

    std::string unavailable;
    const std::vector<GameModeStart> gameModes = gameModeStarts(unavailable);
    const std::string gameModeBudget = unavailable.empty() ? "none, for information" : "not measured: " + unavailable;
    rows.push_back({"game mode: Yes, pressed 300 ms after the box appeared, to the screen in 640x480",
                    spreadText("%.1f ms", spreadOf(gameModes, [](const GameModeStart& g) { return g.answerToSwitch; })),
                    gameModeBudget});
    rows.push_back({"game mode: that Yes to the first 640x480 frame",
                    spreadText("%.1f ms", spreadOf(gameModes, [](const GameModeStart& g) { return g.answerToFrame; })),
                    gameModeBudget});
    rows.push_back({"game mode: Esc to the desktop's mode back",
                    spreadText("%.1f ms", spreadOf(gameModes, [](const GameModeStart& g) { return g.escToRestore; })),
                    gameModeBudget});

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
        printBriefFigures(rows);
        return 0;
    }
    printTable(rows);
    const bool allHold = std::all_of(rows.begin(), rows.end(), [](const Row& row) { return row.holds; });
    return allHold ? 0 : 1;
}
