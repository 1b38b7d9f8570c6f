// SPDX-License-Identifier: MIT
// The picture of the arm, drawn by drawScene under setupView and read back
// from the X server.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "app/app.h"
#include "app/flags.h"
#include "arm/arm.h"
#include "gl_window.h"
#include "support/named_cases.h"
#include "support/program_texts.h"

namespace {

struct PoseCase : NamedCase<PoseCase> {
    Pose angles;
    Box expected; // in a 350x350 window, y up from the bottom
};

// Every angle 0: one straight beam with the fingers continuing it.
// Shoulder 30 and elbow 75: the forearm points up and leans back.
const PoseCase POSES[] = {
    {"AtRest", {}, {45, 316, 1, 107}},
    {"ForearmRaised", {{SHOULDER, 30.0F}, {ELBOW, 75.0F}}, {41, 144, 77, 309}},
    // One finger lifted alone sets the top of the outline (the thumb's tip
    // the bottom), which places that finger's hinge to within a pixel.
    {"FrontFingerRaised", {{FRONT_FINGER_BASE, 55.0F}}, {45, 316, 1, 110}},
    {"BackFingerRaised", {{BACK_FINGER_BASE, 55.0F}}, {45, 316, 1, 115}},
    {"MiddleFingerRaised", {{MIDDLE_FINGER_BASE, 55.0F}}, {45, 316, 1, 113}},
    {"ThumbTipBentUp", {{THUMB_TIP, 65.0F}}, {45, 316, 12, 107}},
};

// The program steps the animation at the start's clock reading, which
// turns the joints that start at a limit, then a second later: the web
// page's tests hold its picture after the same steps to the same box.
TEST(SceneMotion, OneSecondFromTheStartSpansTheMeasuredBox)
{
    resetProgramState();
    advanceAnimation(0);
    advanceAnimation(1000);
    const Box box = litBox(renderScene(350, 350));
    EXPECT_NEAR(box.left, 43, 1);
    EXPECT_NEAR(box.right, 294, 1);
    EXPECT_NEAR(box.bottom, 77, 1);
    EXPECT_NEAR(box.top, 233, 1);
}

class ScenePicture : public testing::TestWithParam<PoseCase> {
protected:
    void SetUp() override { resetProgramState(); }
};

TEST_P(ScenePicture, OutlineSpansTheMeasuredBox)
{
    setPose(GetParam().angles);
    const Box box = litBox(renderScene(350, 350));
    const Box& expected = GetParam().expected;
    EXPECT_NEAR(box.left, expected.left, 1);
    EXPECT_NEAR(box.right, expected.right, 1);
    EXPECT_NEAR(box.bottom, expected.bottom, 1);
    EXPECT_NEAR(box.top, expected.top, 1);
}

// The vertical field of view is fixed, so a 640x480 surface shows the same
// picture enlarged by 480/350 about the centre, with more room at the sides.
TEST_P(ScenePicture, FullScreenPictureIsTheWindowPictureEnlarged)
{
    setPose(GetParam().angles);
    const Box small = litBox(renderScene(350, 350));
    const Box large = litBox(renderScene(640, 480));
    const double scale = 480.0 / 350.0;
    const auto mapX = [&](int x) { return 320.0 + (x + 0.5 - 175.0) * scale - 0.5; };
    const auto mapY = [&](int y) { return 240.0 + (y + 0.5 - 175.0) * scale - 0.5; };
    EXPECT_NEAR(large.left, mapX(small.left), 2);
    EXPECT_NEAR(large.right, mapX(small.right), 2);
    EXPECT_NEAR(large.bottom, mapY(small.bottom), 2);
    EXPECT_NEAR(large.top, mapY(small.top), 2);
}

// Where full screen is a window of another size, it shows the 640x480
// picture enlarged to the largest 4:3 area the window holds, centred, and
// nothing outside that area.
TEST_P(ScenePicture, EnlargedViewIsTheFullScreenPictureScaledAndCentred)
{
    struct Window {
        int width, height;
        double scale, left, bottom; // of the 4:3 area
    };
    setPose(GetParam().angles);
    // Drawn twice: the first frame after a resize may still be drawn into
    // a buffer of the old size.
    renderScene(640, 480);
    const Box fullScreen = litBox(renderScene(640, 480));
    for (const Window window : {Window{900, 600, 1.25, 50, 0}, Window{600, 650, 0.9375, 0, 100}}) {
        SCOPED_TRACE(window.width);
        renderScene(window.width, window.height);
        setupEnlargedView(window.width, window.height, 640, 480);
        drawScene();
        const Box enlarged = litBox(readFrame());
        const auto mapX = [&](int x) { return window.left + (x + 0.5) * window.scale - 0.5; };
        const auto mapY = [&](int y) { return window.bottom + (y + 0.5) * window.scale - 0.5; };
        EXPECT_NEAR(enlarged.left, mapX(fullScreen.left), 2);
        EXPECT_NEAR(enlarged.right, mapX(fullScreen.right), 2);
        EXPECT_NEAR(enlarged.bottom, std::max(window.bottom, mapY(fullScreen.bottom)), 2);
        EXPECT_NEAR(enlarged.top, mapY(fullScreen.top), 2);
    }
}

TEST_P(ScenePicture, WithoutAntialiasingEveryPixelIsWhiteOrBlack)
{
    setPose(GetParam().angles);
    const Image image = renderScene(350, 350);
    for (const std::uint32_t pixel : image.pixels) {
        ASSERT_TRUE(pixel == 0 || pixel == WHITE) << std::hex << pixel;
    }
    EXPECT_GT(countLit(image), 1000);
}

INSTANTIATE_TEST_SUITE_P(Poses, ScenePicture, testing::ValuesIn(POSES), CaseName{});

TEST(ScenePictureEdges, LoweredThumbIsCutOffAtTheBottom)
{
    resetProgramState();
    setPose({{THUMB_BASE, -55.0F}});
    const Image image = renderScene(350, 350);
    EXPECT_EQ(litBox(image).bottom, 0);
    // The thumb crosses the bottom row rather than merely touching it.
    int litInBottomRow = 0;
    for (int x = 0; x < image.width; ++x) {
        litInBottomRow += image.at(x, image.height - 1) != 0 ? 1 : 0;
    }
    EXPECT_GE(litInBottomRow, 2);
}

TEST(ScenePictureEdges, ZeroHeightIsDrawnAsOneRowAndTheNextReshapeRepairsTheView)
{
    resetProgramState();
    const Image before = renderScene(350, 350);

    setupView(350, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 1);
    EXPECT_EQ(viewport[2], 350);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    const double focal = 1.0 / std::tan(65.0 / 2.0 * std::numbers::pi / 180.0);
    EXPECT_NEAR(projection[0], focal / 350.0, 1e-6); // aspect ratio 350 / 1
    EXPECT_NEAR(projection[5], focal, 1e-5);

    setupView(350, 350);
    drawScene();
    EXPECT_EQ(readFrame().pixels, before.pixels);
}

TEST(StartUp, InitSceneLeavesTheStartState)
{
    resetProgramState();
    joints[ELBOW] = Joint{12.0F, 1, 2.0F, 1.0F, false};
    paused = true;
    antialiased = true;
    const int before = glutGet(GLUT_ELAPSED_TIME);
    testing::internal::CaptureStdout();
    initScene();
    testing::internal::GetCapturedStdout();
    const int after = glutGet(GLUT_ELAPSED_TIME);

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0F);
    GLint shading = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    EXPECT_EQ(shading, GL_FLAT);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_GE(lastTime, before);
    EXPECT_LE(lastTime, after);
    EXPECT_FALSE(paused);
    EXPECT_FALSE(antialiased);

    // The joints are reset; their speeds and limits show in the animation tests.
    for (int i = 0; i < JOINT_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(joints[i].angle, 0.0F);
        EXPECT_TRUE(joints[i].rising);
    }
}

// A driver without a current context names nothing: the banner's three
// lines are then empty, with the key help after them as ever.
TEST(StartUp, InitSceneWithoutACurrentContextPrintsEmptyDriverLines)
{
    resetProgramState();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runWithoutCurrentContext(initScene));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\n\n" + KEY_HELP);
}

// Full screen asks GLUT for 640x480 at 16 bits a pixel. Xvfb cannot switch
// modes, so the program stays in its window, but GLUT tells what was asked.
TEST(StartUp, FullScreenAsksFor640x480At16Bits)
{
    resetProgramState();
    fullScreen = true; // as after Yes
    chooseFullScreen();
    EXPECT_FALSE(fullScreen) << "Xvfb cannot switch modes";
    EXPECT_EQ(glutGameModeGet(GLUT_GAME_MODE_WIDTH), 640);
    EXPECT_EQ(glutGameModeGet(GLUT_GAME_MODE_HEIGHT), 480);
    EXPECT_EQ(glutGameModeGet(GLUT_GAME_MODE_PIXEL_DEPTH), 16);
}

} // namespace
