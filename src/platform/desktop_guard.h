// SPDX-License-Identifier: MIT
// Guarding the desktop's video mode while the program runs full screen, one
// implementation per platform.
#pragma once

// Called before the video mode is switched to width x height: takes full
// screen on the display for this process and makes sure that the desktop
// gets its video mode back when the process ends, however it ends. Returns
// false when another process already holds full screen on that display.
// On X11 the display is the one named by displayName, or DISPLAY's when it
// is null; elsewhere it is unused.
bool guardDesktopMode(const char* displayName, int width, int height);
