// SPDX-License-Identifier: MIT
// The signals that end the program from outside while it runs full screen,
// one implementation per platform.
#pragma once

// From now on, catches the interrupt, termination and hang-up signals where
// the platform has them, instead of letting them end the process, so that
// the video mode can be restored first.
void catchEndingSignals();

// The ending signal caught since, or 0 when none was.
int caughtEndingSignal();

// Ends the process as the caught signal would have ended it.
[[noreturn]] void endBySignal(int signalNumber);
