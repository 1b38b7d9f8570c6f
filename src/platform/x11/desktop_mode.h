// SPDX-License-Identifier: MIT
// The desktop's video mode, noted before full screen and given back after
// it, through XFree86-VidMode, the extension that freeglut switches with.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

// After a mode set through RandR, XFree86-VidMode may go on reporting the one
// before, which can no longer be switched to: the mode RandR shows is then
// found among XFree86-VidMode's by its timings.
bool noteDesktopMode(Display* display, int screen, XF86VidModeModeInfo& desktop);

// Only while the screen shows a mode of width x height: a mode chosen
// meanwhile is left alone. False when the mode could not be read or set.
bool giveDesktopModeBack(Display* display, int screen, const XF86VidModeModeInfo& desktop, int width, int height);
