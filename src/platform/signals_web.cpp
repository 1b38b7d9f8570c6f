// SPDX-License-Identifier: MIT
// A page gets no signals, and its full screen is the browser's to end.
#include <cstdlib>

#include "platform/signals.h"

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

void catchStopSignals() {}

void releaseStopSignals() {}

int caughtStopSignal()
{
    return 0;
}

void stopBySignal(int /*signalNumber*/) {}
