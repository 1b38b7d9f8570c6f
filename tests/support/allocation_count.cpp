// SPDX-License-Identifier: MIT
#include "support/allocation_count.h"

#include <csignal>
#include <cstdio>

#include "support/wait.h"

namespace {

struct Counts {
    // A negative frames value marks a reading that never arrived.
    double allocations = -1.0, frames = -1.0;
};

// Asks the program for its counts and reads the line that reports them.
Counts readCounts(RunningProgram& program)
{
    drainOutput(program.child);
    // Only text after this point is searched, so a second reading cannot match the line of the
    // first.
    const std::size_t from = program.child.err.size();
    kill(program.child.pid, SIGUSR1);
    Counts counts;
    waitUntil(
        [&] {
            drainOutput(program.child);
            const std::size_t at = program.child.err.find("allocations: ", from);
            // The line may arrive in pieces: without its newline, "frames: 120" cut to "frames:
            // 12" would parse as a full count.
            return at != std::string::npos && program.child.err.find('\n', at) != std::string::npos &&
                   std::sscanf(program.child.err.c_str() + at, "allocations: %lf frames: %lf", &counts.allocations,
                               &counts.frames) == 2;
        },
        2000);
    return counts;
}

} // namespace

std::string countingAllocations()
{
    return "LD_PRELOAD=" MALLOC_COUNTER_PATH;
}

double allocationsPerFrame(RunningProgram& program, int warmUpMs, int measureMs)
{
    sleepMs(warmUpMs);
    const Counts before = readCounts(program);
    sleepMs(measureMs);
    const Counts after = readCounts(program);
    const double frames = after.frames - before.frames;
    // A failed second reading leaves frames at -1, which makes the difference negative. Counts of
    // 500 in 100 frames, then 900 in 300, give 400 / 200 = 2.
    return before.frames >= 0.0 && frames > 0.0 ? (after.allocations - before.allocations) / frames : -1.0;
}
