#include "gl_window.h"

#include "support/gl_driver.h"
#include "support/virtual_display.h"

// After GoogleTest, whose names Xlib's macros would break.
#include <GL/freeglut.h>
#include <GL/glx.h>

#include "app/app.h"
#include "app/flags.h"

std::int32_t fakeClock;
int displayCalls;

extern "C" int __real_glutGet(GLenum query);

// The linker routes the program's calls to glutGet here.
extern "C" int __wrap_glutGet(GLenum query)
{
    return query == GLUT_ELAPSED_TIME ? fakeClock : __real_glutGet(query);
}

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

const auto* const virtualDisplay = testing::AddGlobalTestEnvironment(new VirtualDisplay);
const auto* const glWindow = testing::AddGlobalTestEnvironment(new GlWindow);

} // namespace

void pumpEvents()
{
    for (int i = 0; i < 3; ++i) {
        glFinish();
        XSync(glXGetCurrentDisplay(), False);
        glutMainLoopEvent();
    }
}

void setPose(const Pose& angles)
{
    resetJoints();
    for (const auto& [joint, angle] : angles) {
        joints[joint].angle = angle;
    }
}

Image renderScene(int width, int height)
{
    glutReshapeWindow(width, height);
    for (int tries = 0; tries < 500; ++tries) {
        pumpEvents();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (viewport[2] == width && viewport[3] == height) {
            break;
        }
    }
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
    paused = false;
    antialiased = false;
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    resetJoints();
}
