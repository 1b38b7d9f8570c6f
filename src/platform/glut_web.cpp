// SPDX-License-Identifier: MIT
// What Emscripten's GLUT lacks of the calls the program makes: the wire
// cube, the window's title, the close callback and game mode. Game mode on
// a page is its canvas at the mode's size shown through the Fullscreen
// API, which scales it to the screen, its aspect kept, black at its sides.
#include <cstdio>

#include <emscripten.h>

#include <GL/freeglut.h>

#include "platform/glut_web.h"

namespace {

int modeWidth = 640;
int modeHeight = 480;
int modeDepth = 16;
bool inGameMode;

// The page's document and canvas, as Emscripten's GLUT knows them.
// JavaScript bodies, which neither the C++ checks nor clang-format read.
// clang-format off
// NOLINTBEGIN
EM_JS(int, fullScreenAllowed, (), { return document.fullscreenEnabled ? 1 : 0; });
// The full screen asked for is "asked", then "shown" or, refused or left,
// "ended".
EM_JS(void, showCanvasFullScreen, (), {
    Module.fullScreen = "asked";
    document.addEventListener(
        "fullscreenchange",
        function() { Module.fullScreen = document.fullscreenElement == Module.canvas ? "shown" : "ended"; });
    Module.canvas.requestFullscreen().catch(function() { Module.fullScreen = "ended"; });
});
EM_JS(int, fullScreenEnded, (), { return Module.fullScreen == "ended" ? 1 : 0; });
EM_JS(void, leaveFullScreen, (), {
    if (document.fullscreenElement) {
        document.exitFullscreen();
    }
});
EM_JS(void, setPageTitle, (const char* title), { document.title = UTF8ToString(title); });
// NOLINTEND
// clang-format on

// One face of the cube as a loop of its four corners; the axis is the one
// the face is across, the side which of its two faces.
void cubeFace(int axis, GLfloat side, GLfloat half)
{
    static const GLfloat corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_LINE_LOOP);
    for (const auto& corner : corners) {
        GLfloat vertex[3];
        vertex[axis] = side * half;
        vertex[(axis + 1) % 3] = corner[0] * half;
        vertex[(axis + 2) % 3] = corner[1] * half;
        glVertex3fv(vertex);
    }
    glEnd();
}

} // namespace

bool canvasFullScreenEnded()
{
    return fullScreenEnded() != 0;
}

extern "C" {

void glutWireCube(GLdouble size)
{
    const auto half = static_cast<GLfloat>(size / 2);
    for (int axis = 0; axis < 3; ++axis) {
        cubeFace(axis, -1, half);
        cubeFace(axis, 1, half);
    }
}

void glutSetWindowTitle(const char* title)
{
    setPageTitle(title);
}

// A page's canvas has no window manager to close it.
void glutCloseFunc(void (* /*callback*/)()) {}

void glutGameModeString(const char* string)
{
    std::sscanf(string, "%dx%d:%d", &modeWidth, &modeHeight, &modeDepth);
}

int glutGameModeGet(GLenum query)
{
    switch (query) {
    case GLUT_GAME_MODE_ACTIVE:
        return inGameMode ? 1 : 0;
    case GLUT_GAME_MODE_POSSIBLE:
        return fullScreenAllowed();
    case GLUT_GAME_MODE_WIDTH:
        return modeWidth;
    case GLUT_GAME_MODE_HEIGHT:
        return modeHeight;
    case GLUT_GAME_MODE_PIXEL_DEPTH:
        return modeDepth; // what the canvas shows is the screen's depth
    default:
        return 0;
    }
}

int glutEnterGameMode()
{
    glutInitWindowSize(modeWidth, modeHeight);
    const int window = glutCreateWindow("Kestrabel");
    showCanvasFullScreen();
    inGameMode = true;
    return window;
}

void glutLeaveGameMode()
{
    leaveFullScreen();
    inGameMode = false;
}

} // extern "C"
