// SPDX-License-Identifier: MIT
// The ending signals caught with sigaction.
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/descriptor_posix.h"
#include "platform/ending_signals.h"

namespace {

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t recordedSignal; // an ending signal recorded, or 0
volatile std::sig_atomic_t guardEnd = -1;  // readable once the guardian has ended, or -1
bool caught[NSIG];                         // the signals whose handler is ours

void endOrRecord(int signalNumber)
{
    const int interruptedErrno = errno;
    if (guardEnd >= 0 && !descriptorReadable(guardEnd)) {
        // Delivered again, by default, as soon as this handler returns: it
        // ends GLUT's work of the moment too, which may be a long frame or
        // a wait for another client's grab that never ends.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    } else {
        recordedSignal = signalNumber;
    }
    errno = interruptedErrno;
}

} // namespace

void catchEndingSignals(int guardEndDescriptor)
{
    guardEnd = guardEndDescriptor;
    struct sigaction action {};
    action.sa_handler = endOrRecord;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : ENDING_SIGNALS) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            caught[signalNumber] = sigaction(signalNumber, &action, nullptr) == 0;
        }
    }
}

void releaseEndingSignals()
{
    guardEnd = -1;
    for (const int signalNumber : ENDING_SIGNALS) {
        if (caught[signalNumber]) {
            std::signal(signalNumber, SIG_DFL);
            caught[signalNumber] = false;
        }
    }
}

int caughtEndingSignal()
{
    return recordedSignal;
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
