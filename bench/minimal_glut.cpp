// SPDX-License-Identifier: MIT
// A minimal GLUT program to measure Kestrabel against: a 350x350 window at
// (100, 100) that clears and swaps from its idle callback and, with
// --boxes, also draws ten wire boxes with the calls the arm's frame makes,
// under Kestrabel's own view. A toggles line smoothing as in Kestrabel.
// The window title is the last argument, "minimal" without one.
#include <cstring>

#include <GL/freeglut.h>

#include "arm/arm.h"

namespace {

bool drawBoxes; // draw the ten boxes, not only clear

// Where each box sits, one after the other down a chain as the arm's are.
struct BoxPlacement {
    float x, y, angle, sx, sy, sz;
};

constexpr BoxPlacement BOXES[] = {
    {0.0F, 0.0F, 10.0F, 2.0F, 0.5F, 0.5F},     {2.0F, 0.0F, 20.0F, 2.0F, 0.5F, 0.5F},
    {1.0F, 0.2F, 30.0F, 0.4F, 0.15F, 0.15F},   {0.4F, 0.0F, -20.0F, 0.4F, 0.15F, 0.15F},
    {-0.4F, 0.0F, 15.0F, 0.4F, 0.15F, 0.15F},  {0.4F, 0.0F, -30.0F, 0.4F, 0.15F, 0.15F},
    {-0.4F, 0.0F, 25.0F, 0.4F, 0.15F, 0.15F},  {0.4F, 0.0F, -10.0F, 0.4F, 0.15F, 0.15F},
    {-0.4F, -0.4F, -5.0F, 0.4F, 0.15F, 0.15F}, {0.4F, 0.0F, 35.0F, 0.4F, 0.15F, 0.15F},
};

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    if (drawBoxes) {
        glColor3f(1.0F, 1.0F, 1.0F);
        glPushMatrix();
        for (const BoxPlacement& box : BOXES) {
            glTranslatef(box.x, box.y, 0.0F);
            glRotatef(box.angle, 0.0F, 0.0F, 1.0F);
            drawBox(box.sx, box.sy, box.sz);
        }
        glPopMatrix();
    }
    glFlush();
    glutSwapBuffers();
}

void idle()
{
    glutPostRedisplay();
}

// A and a switch line smoothing and blending, so that a soak run can put
// the GL driver through the same states as in Kestrabel.
void key(unsigned char pressed, int /*x*/, int /*y*/)
{
    if (pressed == 'a' || pressed == 'A') {
        const bool smooth = glIsEnabled(GL_LINE_SMOOTH) == GL_FALSE;
        (smooth ? glEnable : glDisable)(GL_LINE_SMOOTH);
        (smooth ? glEnable : glDisable)(GL_BLEND);
    }
}

} // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    const char* title = "minimal";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--boxes") == 0) {
            drawBoxes = true;
        } else {
            title = argv[i];
        }
    }
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(350, 350);
    glutInitWindowPosition(100, 100);
    glutCreateWindow(title);
    glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
    glutDisplayFunc(display);
    glutIdleFunc(idle);
    glutReshapeFunc(setupView); // Kestrabel's own projection and camera
    glutKeyboardFunc(key);
    glutMainLoop();
    return 0;
}
