// SPDX-License-Identifier: MIT
// What Emscripten's GLUT lacks of the calls the program makes: the wire
// cube, the window's title, the close callback and game mode. Game mode on
// a page is its canvas at the mode's size shown through the Fullscreen
// API, which scales it to the screen, its aspect kept, black at its sides.
#include <cstdio>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GL/freeglut.h>

#include "platform/glut_web.h"

namespace {

int modeWidth = 640;
int modeHeight = 480;
int modeDepth = 16;
bool inGameMode;

// Whether the canvas's full screen, which game mode asked for, was refused
// or has been left.
bool fullScreenEnded;

// Asks the browser to show the canvas full screen. Emscripten's own request
// drops the browser's promise, the one thing that tells a refusal, which
// would then also be a page error; so the page's GLUT asks itself.
// A JavaScript body, which neither the C++ checks nor clang-format read.
// clang-format off
// NOLINTNEXTLINE
EM_JS(void, requestCanvasFullScreen, (), {
    Module.canvas.requestFullscreen().catch(function() { _noteFullScreenRefused(); });
});
// clang-format on

EM_BOOL noteFullScreenChange(int /*eventType*/, const EmscriptenFullscreenChangeEvent* change, void* /*userData*/)
{
    // The canvas is all that the page ever shows full screen.
    if (change->isFullscreen == 0) {
        fullScreenEnded = true;
    }
    return EM_FALSE;
}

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
    return fullScreenEnded;
}

extern "C" {

// Called by requestCanvasFullScreen when the browser refuses.
EMSCRIPTEN_KEEPALIVE void noteFullScreenRefused()
{
    fullScreenEnded = true;
}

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
    emscripten_set_window_title(title);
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
    case GLUT_GAME_MODE_POSSIBLE: {
        // Not where the page may not show anything full screen, as in a
        // frame that the Permissions Policy keeps from it.
        EmscriptenFullscreenChangeEvent status;
        return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS ? 1 : 0;
    }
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
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, noteFullScreenChange);
    requestCanvasFullScreen();
    inGameMode = true;
    return window;
}

void glutLeaveGameMode()
{
    emscripten_exit_fullscreen();
    inGameMode = false;
}

} // extern "C"
