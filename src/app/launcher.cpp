// SPDX-License-Identifier: MIT
// The kestrabel command where the program's GL part is a library of its
// own. GLUT's and GL's libraries take milliseconds to load, which would
// come before the question box could be put up: this command links only
// what the box needs, puts the box up, and loads the rest meanwhile.
#include "app/app.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    startAsking(argc, argv);
    return runProgramLibrary(argc, argv);
}
