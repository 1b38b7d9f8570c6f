// SPDX-License-Identifier: MIT
// GLUT's game mode on each platform: whether it really switches the video
// mode, and leaving it.
#pragma once

// Whether game mode switches the display's video mode. A Wayland desktop's
// X server, Xwayland, can only pretend to: its compositor scales the
// pretence, clips it or even dies of it, so full screen there is better a
// full-screen window.
bool gameModeSwitchesVideoMode();

// Enters game mode, noting the desktop's video mode first where GLUT's own
// note of it could be wrong. Returns false, having left game mode again,
// when it cannot have the keyboard and the pointer within a second: another
// client holds them, as an open menu does.
bool enterGameMode();

// Leaves game mode, which gives the display the desktop's video mode back,
// and returns once the display has done so: the process may end at once
// afterwards, by a signal or _Exit, and the desktop still gets its mode.
void leaveGameMode();
