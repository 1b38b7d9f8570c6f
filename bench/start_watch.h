// SPDX-License-Identifier: MIT
// Watches an X display for the windows a starting program shows, from
// before the program is started: when each top-level window is mapped,
// when it takes the keyboard focus and when each of its frames arrives.
// Every program is timed through this one watcher, so the figures compare.
// Maps and the focus are stamped when the watcher reads them, as the
// server stamps neither; frames carry the server's own time, to the
// millisecond.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/x_client.h"

using Clock = std::chrono::steady_clock;

struct StartWatch;

// Starts watching the display: from now on every new top-level window is
// followed from its creation, before anything can be drawn into it.
StartWatch* startWatching(const std::string& displayName = "");

// Waits until the windows seen are gone, then stops: once the program that
// showed them has ended, the server is done with it, and the next program
// measured does not wait for that.
void stopWatching(StartWatch* watch);

// When the window titled title was mapped, and, with withFocus, also had
// the keyboard focus; waits up to timeoutMs for it.
std::optional<Clock::time_point> whenShown(StartWatch* watch, const std::string& title, bool withFocus,
                                           int timeoutMs = 10000);

// When the window titled title received its first frame of the given size
// (any size for 0 x 0) after the time given; waits up to timeoutMs for it.
std::optional<Clock::time_point> whenDrawn(StartWatch* watch, const std::string& title, Clock::time_point after,
                                           int width = 0, int height = 0, int timeoutMs = 10000);

// The times of the frames that the window titled title received after the
// time given, of those read so far.
std::vector<Clock::time_point> framesSince(StartWatch* watch, const std::string& title, Clock::time_point after);

// Reads what the server has reported so far, without waiting.
void catchUp(StartWatch* watch);

// Reads what the server reports, as it comes, for ms milliseconds.
void keepWatching(StartWatch* watch, int ms);
