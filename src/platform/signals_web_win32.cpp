// SPDX-License-Identifier: MIT
// Where no signal ends or stops the program from outside: Windows undoes a
// process's full-screen display settings itself when the process ends,
// however it ends (ChangeDisplaySettings with CDS_FULLSCREEN is temporary),
// and has no job control; a page gets no signals, and its full screen is
// the browser's to end.
#include <cstdlib>

#include "platform/signals.h"

void catchEndingSignals(int /*guardEnd*/) {}

void releaseEndingSignals() {}

int caughtEndingSignal()
{
    return 0;
}

// Never called, as no signal is caught.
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
