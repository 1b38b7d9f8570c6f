// SPDX-License-Identifier: MIT
// The application shell: start-up, the full-screen choice and the keys.
#pragma once

// Asks whether to run full screen, on the X display that GLUT's -display
// option names (read before glutInit takes it out of the command line).
// The box is on screen, where the platform allows, while GLUT loads the GL
// driver meanwhile.
void showFullScreenQuestion(int argc, char** argv);

// Takes the answer to that question and, on Yes, enters the 640x480 game
// mode where the display can; sets fullScreen accordingly.
void chooseFullScreen();

// Idle callback in game mode: steps the animation, or, once an ending signal
// has arrived, restores the video mode and ends as that signal would.
void stepInGameMode();

// Prints the driver identification and the key help, seeds the animation
// clock, resets the joints and sets the clear colour and shading.
void initScene();

// Writes what was printed on to the console, or to the pipe or file that
// stands for it, at once, so that no way of ending loses it; reports on
// standard error, once, when it cannot.
void flushConsole();

// Keyboard callback: Esc quits, A toggles antialiasing, P toggles the pause.
void handleKey(unsigned char key, int x, int y);

// Leaves game mode if it is active, prints the credits and exits with status 1.
[[noreturn]] void quitProgram();
