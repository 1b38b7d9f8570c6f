// SPDX-License-Identifier: MIT
// The signals that end or stop the program from outside while it runs full
// screen, one implementation per platform.
#pragma once

// From now on, catches the interrupt, termination and hang-up signals where
// the platform has them and they would end the process; one that the
// program was started with ignored (nohup, a script's background job) stays
// ignored. While guardEnd (desktopGuardEndDescriptor) stays unreadable, the
// guardian of the desktop's video mode runs: a caught signal then ends the
// process at once, whatever GLUT is doing, and the guardian restores the
// mode. Otherwise it is only recorded, for the main loop to restore the
// mode itself and then end.
void catchEndingSignals(int guardEnd);

// Gives the ending signals caught back their default action.
void releaseEndingSignals();

// The ending signal recorded since, or 0 when none was.
int caughtEndingSignal();

// Ends the process as the caught signal would have ended it.
[[noreturn]] void endBySignal(int signalNumber);

// From now on, records the stop signals of job control (a terminal's
// suspend, a background job's write or read) instead of stopping, where
// they would stop the process, for the main loop to give the desktop back
// first. A terminal write or read that raised one goes through.
void catchStopSignals();

// Gives the stop signals caught back their default action.
void releaseStopSignals();

// The stop signal recorded and not yet acted on, or 0.
int caughtStopSignal();

// Stops the process as the caught signal would have, and returns once it
// is continued. The stop signals must have been released.
void stopBySignal(int signalNumber);
