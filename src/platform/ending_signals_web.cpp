// SPDX-License-Identifier: MIT
// A page gets no signals, and its full screen is the browser's to end.
#include <cstdlib>

#include "platform/ending_signals.h"

void catchEndingSignals(int /*guardEnd*/) {}

void releaseEndingSignals() {}

int caughtEndingSignal()
{
    return 0;
}

void endBySignal(int signalNumber)
{
    std::_Exit(128 + signalNumber);
}
