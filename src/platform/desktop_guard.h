// SPDX-License-Identifier: MIT
// Guarding the desktop's video mode while the program runs full screen, one
// implementation per platform.
#pragma once

// Called before the video mode is switched to width x height: takes full
// screen on the display for this process and makes sure that the desktop
// gets its video mode back when the process ends, however it ends. Returns
// false, guarding nothing, when full screen must not be entered: another
// process holds it, or nothing could guard the mode, which it says on
// standard error.
bool guardDesktopMode(int width, int height);

// Whether the desktop's mode is still guarded.
bool desktopModeGuarded();

// What ended the guard, in the words the program says it in.
const char* desktopGuardEndReason();

// A descriptor that stays open and unread while the desktop's mode is
// guarded, and turns readable when the guard ends; -1 where nothing guards
// it that could end.
int desktopGuardEndDescriptor();

// Ends the guard, once full screen has been left, and waits for its end.
void forgetDesktopGuard();
