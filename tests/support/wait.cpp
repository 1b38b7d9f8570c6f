// SPDX-License-Identifier: MIT
#include "support/wait.h"

#include <chrono>
#include <thread>

// Polls against a steady-clock deadline, testing the condition before the time, so even a timeout
// of 0 gives it one check.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
