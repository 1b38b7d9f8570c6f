// The application flags that the shell and the arm consult.
#pragma once

extern bool fullScreen;  // the picture runs in GLUT game mode instead of a window
extern bool paused;      // the joints are frozen
extern bool antialiased; // line smoothing and blending are on
