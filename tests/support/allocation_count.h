// SPDX-License-Identifier: MIT
// Heap allocations per frame of a program started with the counting
// library preloaded (support/malloc_counter.cpp).
#pragma once

#include <string>

#include "support/running_program.h"

// The environment entry that preloads the counting library.
std::string countingAllocations();

// The program's heap allocations per frame over measureMs, after warmUpMs
// of running; -1 when it reported no counts or drew no frame.
double allocationsPerFrame(RunningProgram& program, int warmUpMs, int measureMs);
