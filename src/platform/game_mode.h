// SPDX-License-Identifier: MIT
// GLUT's game mode on each platform: whether it really switches the video
// mode, entering it and leaving it.
#pragma once

// Whether game mode switches the display's video mode. A Wayland desktop's
// X server, Xwayland, can only pretend to: its compositor scales the
// pretence, clips it or even dies of it, so full screen there is better a
// full-screen window.
bool gameModeSwitchesVideoMode();

// Enters game mode. Where GLUT would wait without end for input that
// another client holds, the input is taken first, within a second, and the
// video mode is switched only then. Returns null once in game mode, or why
// it was not entered, the video mode left as it was.
const char* enterGameMode();

// Leaves game mode, which gives the display the desktop's video mode back,
// and returns once the display has done so: the process may end at once
// afterwards, by a signal or _Exit, and the desktop still gets its mode.
void leaveGameMode();
