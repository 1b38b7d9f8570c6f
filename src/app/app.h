// SPDX-License-Identifier: MIT
// The application shell: start-up, the full-screen choice and the keys.
#pragma once

#include <cstdint>

// The value of GLUT's -display option, or null: read before glutInit takes
// it out of the command line.
const char* displayOption(int argc, char** argv);

// What every start does first: makes the standard streams safe, names the
// display of the command line to the platform, and asks whether to run full
// screen. The box is on screen, where the platform allows, while the GL
// libraries and driver load meanwhile.
void startAsking(int argc, char** argv);

// The program once the question is asked: GLUT, the arm and its main loop,
// until the program ends. Called by name where it is loaded as a library.
extern "C" int runProgram(int argc, char** argv);

// The surface the picture is on; only the full-screen choice and the ways
// out of full screen change it.
enum class Surface {
    ASKING,             // none yet: the question is being answered
    WINDOW,             // the 350x350 window
    GAME_MODE,          // GLUT's game mode, the desktop's video mode guarded
    FULL_SCREEN_WINDOW, // where the video mode cannot switch: a window covering the screen
    LEAVING,            // game mode being left, for the window or the end
};

Surface shownSurface();

// Takes the answer to that question and, on Yes, enters the 640x480 game
// mode where the display can, or where the video mode cannot really switch
// (Xwayland) opens a full-screen window; sets fullScreen accordingly.
void chooseFullScreen();

// Reshape callback of the full-screen window: the view of the 640x480
// game mode, enlarged as far as the window allows and centred.
void setupFullScreenView(int windowWidth, int windowHeight);

// Leaves full screen: game mode gives the desktop its video mode back.
void leaveFullScreen();

// Idle callback in game mode: steps the animation; once an ending signal
// has been recorded, restores the video mode and ends as that signal
// would; after a stop signal, or once the desktop's mode is no longer
// guarded, goes on in the window instead.
void stepInGameMode();

// Opens the 350x350 window at (100, 100).
void openWindow();

// Prints the driver identification and the key help, resets the scene at
// GLUT's clock reading and sets the clear colour and shading.
void initScene();

// Puts the animation at its start, the one place that does: the clock
// seeded with now (ms), the joints reset, neither paused nor antialiased.
// The GL switches of antialiasing are left as they are.
void resetScene(std::int32_t now);

// Sets the clear colour and the shading of the current GL context.
void setDrawingState();

// Registers the callbacks on the current surface: the display, idle,
// reshape and keyboard callbacks, in that order, with the idle step of
// game mode in game mode and the enlarged view in a full-screen window.
void registerCallbacks();

// Writes what was printed on to the console, or to the pipe or file that
// stands for it, at once, so that no way of ending loses it; reports on
// standard error, once, when it cannot.
void flushConsole();

// Keyboard callback: Esc quits, A toggles antialiasing, P toggles the pause.
void handleKey(unsigned char key, int x, int y);

// Switches line smoothing and blending on or off as antialiased says.
void applyAntialiasing();

// Leaves game mode if it is active, prints the credits and exits with status 1.
[[noreturn]] void quitProgram();
