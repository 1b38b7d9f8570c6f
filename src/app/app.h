// The application shell: start-up, the full-screen choice and the keys.
#pragma once

// Prints the driver identification and the key help, seeds the animation
// clock, resets the joints and sets the clear colour and shading.
void initScene();

// Keyboard callback: Esc quits, A toggles antialiasing, P toggles the pause.
void handleKey(unsigned char key, int x, int y);

// Leaves game mode if it is active, prints the credits and exits with status 1.
[[noreturn]] void quitProgram();
