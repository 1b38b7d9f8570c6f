// SPDX-License-Identifier: MIT
// The projection and the fixed camera.
#include <algorithm>

#include <GL/freeglut.h>

#include "arm/arm.h"

void setupView(int width, int height)
{
    if (height == 0) {
        height = 1; // keeps the aspect ratio defined
    }
    glViewport(0, 0, width, height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65.0, static_cast<double>(width) / static_cast<double>(height), 1.0, 20.0);

    // The camera looks at the arm from in front of its +z side, beyond the
    // hand and above the shoulder; the arm at rest fills the lower third.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-1.6F, -1.7F, -5.2F);
    glRotatef(-30.0F, 0.0F, 1.0F, 0.0F);
}

void setupEnlargedView(int windowWidth, int windowHeight, int surfaceWidth, int surfaceHeight)
{
    setupView(surfaceWidth, surfaceHeight);
    // Clearing still blackens the window outside this area.
    const int shownHeight = std::min(windowHeight, windowWidth * surfaceHeight / surfaceWidth);
    const int shownWidth = shownHeight * surfaceWidth / surfaceHeight;
    glViewport((windowWidth - shownWidth) / 2, (windowHeight - shownHeight) / 2, shownWidth, shownHeight);
}
