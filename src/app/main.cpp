// SPDX-License-Identifier: MIT
// The kestrabel command where one executable holds the whole program.
#include "app/app.h"

int main(int argc, char** argv)
{
    startAsking(argc, argv);
    return runProgram(argc, argv);
}
