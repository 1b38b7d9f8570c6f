// SPDX-License-Identifier: MIT
// The desktop's video mode, noted before full screen and given back after
// it, through XFree86-VidMode, the extension that freeglut switches with.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

// Notes the mode that the desktop shows. After a desktop's display
// settings set a mode through RandR, XFree86-VidMode may go on reporting
// the one before, larger than the screen, which can no longer be switched
// to: the desktop's mode is then the one that RandR shows, found among
// XFree86-VidMode's by its timings. Returns false when there is none.
bool noteDesktopMode(Display* display, int screen, XF86VidModeModeInfo& desktop);

// While the screen shows a mode of width x height, switches it back to the
// desktop's, with the view at the top-left corner; a mode chosen meanwhile
// is left alone. Returns false when the mode shown could not be read, the
// server refused, or the connection failed.
bool giveDesktopModeBack(Display* display, int screen, const XF86VidModeModeInfo& desktop, int width, int height);
