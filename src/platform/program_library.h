// SPDX-License-Identifier: MIT
// Loading the program's GL part, where it is a library of its own.
#pragma once

// Loads the library that holds runProgram, installed beside the command,
// and runs it with the command line. Returns 1, having said why on
// standard error, when the library cannot be loaded.
int runProgramLibrary(int argc, char** argv);
