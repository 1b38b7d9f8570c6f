// SPDX-License-Identifier: MIT
// What the program asks of the platform it runs on. Each platform's folder
// implements all of it (x11/ with posix/, win32/, web/); CMake picks one.
#pragma once

// The process

// Makes sure that standard input, output and error are open, on the null
// device where they were closed, before any other file or connection is
// opened; and that writing to a pipe that nothing reads any more fails
// instead of ending the program.
void openStandardStreams();

// Loads the library that holds runProgram, installed beside the command,
// and runs it with the command line; where the program's GL part is a
// library of its own (X11). Returns 1, having said why on standard error,
// when the library cannot be loaded.
int runProgramLibrary(int argc, char** argv);

// The display

// Names the display for the platform's own connections, before any: on
// X11 the -display option's value, or null for DISPLAY's.
void useDisplay(const char* name);

// The display named, or null.
const char* usedDisplay();

// glutInit, safe from what the environment holds for it: on X11 a window
// manager that died and left its check window named; on Windows an X
// display's name in DISPLAY, which freeglut would take for a device's.
void startGlut(int* argc, char** argv);

// From GLUT's first request on, a lost connection to the display, or a
// request that it refuses, ends the process at once with status 1 and a
// line of the program's own. Xlib's own handlers call exit(), whose GLUT
// handler talks to the display again and, inside a GL call, waits for ever
// on the driver's lock.
void endOnDisplayFailure();

// Names the program, its process and its icon on GLUT's current window, so
// that a taskbar shows the icon and matches the window to the desktop entry.
void introduceWindow();

// The question

// Asks the question: text under the window title caption. Where the
// platform can, the box is on screen when this returns and the caller goes
// on meanwhile; elsewhere awaitAnswer shows it.
void showQuestion(const char* text, const char* caption);

// The user's answer to the question shown: whether it was Yes. Closing the
// box, a box that cannot be shown, or no question shown is No.
bool awaitAnswer();

// Game mode

// Whether game mode switches the video mode. Xwayland can only pretend to:
// its compositor scales the pretence, clips it or even dies of it, so full
// screen there is a full-screen window.
bool gameModeSwitchesVideoMode();

// Enters game mode, taking the input first where GLUT would wait without
// end for input that another client holds. Returns null once in game mode,
// or why it was not entered, the video mode left as it was.
const char* enterGameMode();

// Leaves game mode and returns once the display shows the desktop's mode
// again, so that the process may end at once afterwards.
void leaveGameMode();

// The desktop's video mode, guarded while full screen lasts

// Called before the mode is switched to width x height: takes full screen
// on the display for this process, and makes sure that the desktop gets its
// mode back when the process ends, however it ends. False, guarding
// nothing, when full screen must not be entered (another process holds it,
// or nothing could guard the mode), which it says on standard error.
bool guardDesktopMode(int width, int height);

bool desktopModeGuarded();

// What ended the guard, in the words the program says it in.
const char* desktopGuardEndReason();

// A descriptor that turns readable when the guard ends; -1 where nothing
// guards the mode that could end.
int desktopGuardEndDescriptor();

// Ends the guard, once full screen has been left, and waits for its end.
void forgetDesktopGuard();

// Signals from outside, caught while full screen lasts

// Catches the interrupt, termination and hang-up signals where they would
// end the process; one started ignored (nohup) stays ignored. While
// guardEnd stays unreadable the guardian runs, so a caught signal ends the
// process at once and the guardian restores the mode; otherwise it is only
// recorded, for the main loop to restore the mode and then end.
void catchEndingSignals(int guardEnd);
void releaseEndingSignals();

// The ending signal recorded since, or 0.
int caughtEndingSignal();

[[noreturn]] void endBySignal(int signalNumber);

// Records the stop signals of job control instead of stopping, for the
// main loop to give the desktop back first. A terminal write or read that
// raised one goes through.
void catchStopSignals();
void releaseStopSignals();

// The stop signal recorded and not yet acted on, or 0.
int caughtStopSignal();

// Stops the process as the signal would have, once the stop signals are
// released, and returns once it is continued.
void stopBySignal(int signalNumber);
