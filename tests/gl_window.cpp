// SPDX-License-Identifier: MIT
#include "gl_window.h"

#include "support/gl_driver.h"
#include "support/virtual_display.h"
#include "support/wait.h"

// After GoogleTest, whose names Xlib's macros would break.
#include <GL/freeglut.h>
#include <GL/glx.h>

#include "app/app.h"
#include "app/flags.h"

// Runs the scene code in a real GLUT window on a virtual display. Two global environments bring up
// the display and window before any test; the helpers then set joint angles, resize, draw and read
// back pixels. They work on the current GLX context and on the program's own globals, which carry
// over between tests until reset.
int displayCalls;

namespace {

void countDisplay()
{
    ++displayCalls;
}

// One GLUT window for the whole test binary, prepared as main prepares it.
class GlWindow : public testing::Environment {
public:
    void SetUp() override
    {
        int argc = 1;
        char name[] = "scene_tests";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(350, 350);
        glutInitWindowPosition(100, 100);
        glutCreateWindow("scene_tests");
        keepGlDriverLoaded();
        glutDisplayFunc(countDisplay);
        glutReshapeFunc(setupView);
        initScene();
        pumpEvents();
    }

    // Closes GLUT's connection before the server goes away.
    void TearDown() override { glutExit(); }
};

// GoogleTest sets environments up in registration order and tears them down in reverse, so the
// display must be registered first.
const auto* const virtualDisplay = testing::AddGlobalTestEnvironment(new VirtualDisplay);
const auto* const glWindow = testing::AddGlobalTestEnvironment(new GlWindow);

} // namespace

void pumpEvents()
{
    // Handling one event can queue others, hence several passes; XSync's False keeps queued
    // events.
    for (int i = 0; i < 3; ++i) {
        glFinish();
        XSync(glXGetCurrentDisplay(), False);
        glutMainLoopEvent();
    }
}

void setPose(const Pose& angles)
{
    // Joints missing from angles get their reset state, not the previous pose.
    resetJoints();
    for (const auto& [joint, angle] : angles) {
        joints[joint].angle = angle;
    }
}

Image renderScene(int width, int height)
{
    glutReshapeWindow(width, height);
    // glutReshapeWindow only files a request, so poll until setupView's viewport matches, e.g. 200
    // and 100 for 200x100.
    const bool reshaped = waitUntil([&] {
        pumpEvents();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        return viewport[2] == width && viewport[3] == height;
    });
    // A timeout fails the test but still draws and returns an image.
    EXPECT_TRUE(reshaped) << "setupView did not receive " << width << "x" << height;
    drawScene();
    return readFrame();
}

Image readFrame()
{
    glFinish();
    return captureWindow(glXGetCurrentDisplay(), glXGetCurrentDrawable());
}

void resetProgramState()
{
    resetScene(0);
    applyAntialiasing();
    // A test may leave the window at another size or another view, and the
    // first frame after a resize may be drawn into a buffer of the old size.
    glutReshapeWindow(350, 350);
    const bool resized = waitUntil([] {
        pumpEvents();
        return glutGet(GLUT_WINDOW_WIDTH) == 350 && glutGet(GLUT_WINDOW_HEIGHT) == 350;
    });
    EXPECT_TRUE(resized) << "the window did not return to 350x350";
    setupView(350, 350);
    drawScene();
    pumpEvents();
    displayCalls = 0;
}

bool runWithoutCurrentContext(void (*work)())
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    const GLXContext context = glXGetCurrentContext();
    const bool released = glXMakeCurrent(display, None, nullptr) != 0;
    work();
    // Restoring comes first in the && so that it happens even if the release failed.
    return glXMakeCurrent(display, drawable, context) != 0 && released;
}
