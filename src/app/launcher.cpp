// SPDX-License-Identifier: MIT
// The kestrabel command where the GL part is a library: it puts the question
// box up first and loads GLUT and GL, which take milliseconds, meanwhile.
#include "app/app.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    startAsking(argc, argv);
    return runProgramLibrary(argc, argv);
}
