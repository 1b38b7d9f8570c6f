// SPDX-License-Identifier: MIT
// The ending signals caught with sigaction and acted on later, outside the
// handler, where restoring the video mode is safe.
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include "platform/ending_signals.h"

namespace {

volatile std::sig_atomic_t caughtSignal; // an ending signal caught, or 0

void recordSignal(int signalNumber)
{
    caughtSignal = signalNumber;
}

} // namespace

void catchEndingSignals()
{
    struct sigaction action {};
    action.sa_handler = recordSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signalNumber, &action, nullptr);
    }
}

int caughtEndingSignal()
{
    return caughtSignal;
}

void endBySignal(int signalNumber)
{
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    // Not reached, as the signal is not blocked; but raise() is not declared
    // as never returning, and this function is.
    // cppcheck-suppress unreachableCode
    std::_Exit(128 + signalNumber);
}
