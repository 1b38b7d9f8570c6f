// SPDX-License-Identifier: MIT
// What the program asks of the platform: x11/ with posix/, win32/ or web/,
// chosen by CMake, implements all of it.
#pragma once

// The process

// Opens closed standard streams on the null device, before any other file is
// opened, and makes a write to a broken pipe fail instead of ending the program.
void openStandardStreams();

// Where the GL part is a library (X11): loads it and runs its runProgram.
// Returns 1, having said why, when it cannot be loaded.
int runProgramLibrary(int argc, char** argv);

// The display

// Null for DISPLAY's; given before any connection is opened.
void useDisplay(const char* name);

const char* usedDisplay();

// glutInit, safe from a dead window manager's check window (X11) and from an
// X display's name in DISPLAY (Windows).
void startGlut(int* argc, char** argv);

// Makes a lost display connection, or a refused request, end the process at
// once with status 1 and a line of its own. Xlib's handlers call exit(), whose
// GLUT handler talks to the display again and, inside a GL call, waits for
// ever on the driver's lock.
void endOnDisplayFailure();

// The class, process and icon of GLUT's current window, for the taskbar.
void introduceWindow();

// The question

// Where the platform can, the box is on screen when this returns; elsewhere
// awaitAnswer shows it.
void showQuestion(const char* text, const char* caption);

// Whether the answer was Yes. A closed box, one that cannot be shown, or no
// question at all is No.
bool awaitAnswer();

// Game mode

// False on Xwayland, which only pretends to switch: compositors scale the
// pretence, clip it or die of it.
bool gameModeSwitchesVideoMode();

// Takes the input first where GLUT would wait for ever for input that another
// client holds. Returns null in game mode, or why it was not entered.
const char* enterGameMode();

// Returns once the display shows the desktop's mode again, so that the
// process may end at once.
void leaveGameMode();

// The desktop's video mode, guarded while full screen lasts

// Called before the switch to width x height: claims full screen on the
// display and makes sure the desktop gets its mode back however the process
// ends. False, having said why, when another process holds full screen or
// nothing could guard the mode.
bool guardDesktopMode(int width, int height);

bool desktopModeGuarded();

const char* desktopGuardEndReason();

// Turns readable when the guard ends; -1 where no guard could end.
int desktopGuardEndDescriptor();

// Called once full screen has been left; waits for the guard's end.
void forgetDesktopGuard();

// Signals from outside, caught while full screen lasts

// SIGINT, SIGTERM and SIGHUP, unless ignored (nohup). While guardEnd is
// unreadable the guardian runs, so a signal ends the process at once and the
// guardian restores the mode; otherwise the main loop restores it and ends.
void catchEndingSignals(int guardEnd);
void releaseEndingSignals();

int caughtEndingSignal();

[[noreturn]] void endBySignal(int signalNumber);

// Records job control's stop signals, for the main loop to give the desktop
// back before stopping.
void catchStopSignals();
void releaseStopSignals();

// The stop signal not yet acted on, or 0.
int caughtStopSignal();

// Called once the stop signals are released; returns once continued.
void stopBySignal(int signalNumber);
