// SPDX-License-Identifier: MIT
// Windows undoes a process's full-screen display settings itself when the
// process ends, however it ends (ChangeDisplaySettings with CDS_FULLSCREEN
// is temporary), and has no job control: no signal needs catching there.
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
