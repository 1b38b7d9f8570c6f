// SPDX-License-Identifier: MIT
// The application shell: start-up, the full-screen choice and the keys.
#pragma once

#include <cstdint>

// The value of GLUT's -display option, or null; read before glutInit takes
// it out of the command line.
const char* displayOption(int argc, char** argv);

// Puts the question up, so that the box shows while the GL libraries load.
void startAsking(int argc, char** argv);

// Looked up by name where it is a library.
extern "C" int runProgram(int argc, char** argv);

// The surface the picture is on; changed only by the full-screen choice and
// the ways out of full screen.
enum class Surface {
    ASKING,             // none yet: the question is being answered
    WINDOW,             // the 350x350 window
    GAME_MODE,          // GLUT's game mode, the desktop's video mode guarded
    FULL_SCREEN_WINDOW, // where the video mode cannot switch: a window covering the screen
    LEAVING,            // game mode being left, for the window or the end
};

Surface shownSurface();

// On Yes, enters 640x480 game mode, or on Xwayland opens a full-screen window.
void chooseFullScreen();

// Reshape callback of the full-screen window.
void setupFullScreenView(int windowWidth, int windowHeight);

void leaveFullScreen();

// Idle callback in game mode: after an ending signal, restores the video mode
// and ends as that signal would; after a stop signal, or once the guard is
// gone, goes on in the window.
void stepInGameMode();

void openWindow();

void initScene();

// The one place that puts the animation at its start. Leaves the GL switches
// of antialiasing as they are.
void resetScene(std::int32_t now);

void setDrawingState();

void registerCallbacks();

// Flushes standard output so that no way of ending loses it; reports a failed
// write once.
void flushConsole();

void handleKey(unsigned char key, int x, int y);

void applyAntialiasing();

// Leaves game mode, prints the credits and exits with status 1.
[[noreturn]] void quitProgram();
