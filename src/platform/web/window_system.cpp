// SPDX-License-Identifier: MIT
// The page's window system: what Emscripten's GLUT and GL lack, and the
// platform's part over them.
//
// Game mode is the canvas at the mode's size shown through the Fullscreen API,
// which scales it to the screen. The browser may refuse it or end it (Esc);
// that stands for the end of the guard, and the program goes on in the window.
#include <cstdio>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GL/freeglut.h>

#include "platform/platform.h"

extern "C" {

void __real_glEnable(GLenum capability);  // NOLINT(bugprone-reserved-identifier): the linker's name
void __real_glDisable(GLenum capability); // NOLINT(bugprone-reserved-identifier): the linker's name

} // extern "C"

namespace {

int modeWidth = 640;
int modeHeight = 480;
int modeDepth = 16;
bool inGameMode;

bool fullScreenEnded; // refused by the browser, or left

// Emscripten's own request drops the browser's promise, the one thing that
// tells a refusal, which would then also be a page error; so this asks itself.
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

// The face across axis on the given side (-1 or 1), as a loop of four corners.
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

// WebGL smooths no lines, and the GL emulation drops the switch for it, so
// antialiasing draws the canvas at twice the size it is shown at: the lines
// come out half as wide, blended by the browser's scaling. The doubled size,
// while the canvas still has it.
int smoothedWidth;
int smoothedHeight;

void supersample(bool on)
{
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    const bool doubled = width == smoothedWidth && height == smoothedHeight;
    if (on && !doubled) {
        smoothedWidth = width * 2;
        smoothedHeight = height * 2;
        glutReshapeWindow(smoothedWidth, smoothedHeight);
    } else if (!on && doubled) {
        smoothedWidth = 0;
        smoothedHeight = 0;
        glutReshapeWindow(width / 2, height / 2);
    }
}

} // namespace

extern "C" {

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

// The link sends the program's glEnable, glDisable and exit here (--wrap).
void __wrap_glEnable(GLenum capability) // NOLINT(bugprone-reserved-identifier): the linker's name
{
    if (capability == GL_LINE_SMOOTH) {
        supersample(true);
    }
    __real_glEnable(capability);
}

void __wrap_glDisable(GLenum capability) // NOLINT(bugprone-reserved-identifier): the linker's name
{
    if (capability == GL_LINE_SMOOTH) {
        supersample(false);
    }
    __real_glDisable(capability);
}

// Ends the runtime as a process's exit would: Emscripten's own exit leaves
// GLUT's key and frame handlers and pending callbacks running.
[[noreturn]] void __wrap_exit(int status) // NOLINT(bugprone-reserved-identifier): the linker's name
{
    emscripten_force_exit(status);
    __builtin_unreachable();
}

} // extern "C"

void startGlut(int* argc, char** argv)
{
    glutInit(argc, argv);
}

void endOnDisplayFailure() {}

void introduceWindow() {}

bool desktopModeGuarded()
{
    return !fullScreenEnded;
}

const char* desktopGuardEndReason()
{
    return "the browser's full screen ended";
}
