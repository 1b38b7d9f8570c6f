// SPDX-License-Identifier: MIT
// What POSIX code shares about descriptors.
#pragma once

#include <chrono>

#include <poll.h>

// Opens /dev/null as the closed descriptor fd, where it can.
void openNullDeviceAs(int fd);

using Deadline = std::chrono::steady_clock::time_point;

constexpr std::chrono::milliseconds FOREVER{-1}; // a patience without end

Deadline deadlineAfter(std::chrono::milliseconds patience);

bool endless(Deadline deadline);

bool passed(Deadline deadline);

// poll until the deadline, through interruptions by signals, with what poll
// returns: -1 only when the wait itself failed. With no descriptors it only
// waits.
[[nodiscard]] int pollUntil(pollfd* watched, int count, Deadline deadline);

// Whether a read would not block: data, the end, or an error. Safe in a
// signal handler.
bool descriptorReadable(int fd);
