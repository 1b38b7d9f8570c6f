// SPDX-License-Identifier: MIT
// Windows undoes a process's full-screen display settings itself when the
// process ends, however it ends (ChangeDisplaySettings with CDS_FULLSCREEN
// is temporary), so no ending needs catching there.
#include <cstdlib>

#include "platform/ending_signals.h"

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
