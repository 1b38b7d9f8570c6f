// SPDX-License-Identifier: MIT
// The ending and stop signals caught with sigaction.
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix/descriptor.h"

namespace {

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int STOP_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};

volatile std::sig_atomic_t recordedEnd;   // an ending signal recorded, or 0
volatile std::sig_atomic_t recordedStop;  // a stop signal recorded and not acted on, or 0
volatile std::sig_atomic_t guardEnd = -1; // readable once the guardian has ended, or -1
bool caught[NSIG];                        // the signals whose handler is ours

void endOrRecord(int signalNumber)
{
    const int interruptedErrno = errno;
    if (guardEnd >= 0 && !descriptorReadable(guardEnd)) {
        // Raised again with the default action, so that it also ends GLUT's
        // work of the moment, which may be a wait for the server that never ends.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    } else {
        recordedEnd = signalNumber;
    }
    errno = interruptedErrno;
}

void recordStop(int signalNumber)
{
    const int interruptedErrno = errno;
    recordedStop = signalNumber;
    // A background job's terminal read or write is retried as the handler
    // returns and would raise the signal again and again: let it through.
    if (signalNumber == SIGTTOU || signalNumber == SIGTTIN) {
        std::signal(signalNumber, SIG_IGN);
    }
    errno = interruptedErrno;
}

// Only where the action is still the default: a signal started ignored is
// the caller's choice.
template <std::size_t N> void catchSignals(const int (&signals)[N], void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : signals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            caught[signalNumber] = sigaction(signalNumber, &action, nullptr) == 0;
        }
    }
}

template <std::size_t N> void releaseSignals(const int (&signals)[N])
{
    for (const int signalNumber : signals) {
        if (caught[signalNumber]) {
            std::signal(signalNumber, SIG_DFL);
            caught[signalNumber] = false;
        }
    }
}

} // namespace

void catchEndingSignals(int guardEndDescriptor)
{
    guardEnd = guardEndDescriptor;
    catchSignals(ENDING_SIGNALS, endOrRecord, 0);
}

void releaseEndingSignals()
{
    guardEnd = -1;
    releaseSignals(ENDING_SIGNALS);
}

int caughtEndingSignal()
{
    return recordedEnd;
}

void endBySignal(int signalNumber)
{
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    // Not reached, but raise() is not declared [[noreturn]].
    // cppcheck-suppress unreachableCode
    std::_Exit(128 + signalNumber);
}

void catchStopSignals()
{
    // Restarted, so that the write of a background job goes through.
    catchSignals(STOP_SIGNALS, recordStop, SA_RESTART);
}

void releaseStopSignals()
{
    releaseSignals(STOP_SIGNALS);
}

int caughtStopSignal()
{
    return recordedStop;
}

void stopBySignal(int signalNumber)
{
    recordedStop = 0;
    std::raise(signalNumber);
}
