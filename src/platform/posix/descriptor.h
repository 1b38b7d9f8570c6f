// SPDX-License-Identifier: MIT
// What POSIX code shares about descriptors.
#pragma once

#include <chrono>

#include <poll.h>

// Opens the null device, for reading and writing, as the descriptor fd,
// which is closed. Nothing is done when it cannot be opened.
void openNullDeviceAs(int fd);

// The moment a wait ends, on the steady clock.
using Deadline = std::chrono::steady_clock::time_point;

// How long a wait may last: none, for ever.
constexpr std::chrono::milliseconds FOREVER{-1};

// When a wait of patience that starts now ends; for ever, never.
Deadline deadlineAfter(std::chrono::milliseconds patience);

// Whether the deadline is never reached.
bool endless(Deadline deadline);

// Polls the count descriptors watched until one is ready or the deadline
// passes; a signal's interruption is waited through with the time left.
// What poll returns: how many are ready, 0 at the deadline, -1 with errno
// when the wait failed. With no descriptors, it waits for the deadline.
[[nodiscard]] int pollUntil(pollfd* watched, int count, Deadline deadline);

// Whether reading the descriptor would not block: data, its end, or an
// error. Safe in a signal handler.
bool descriptorReadable(int fd);
