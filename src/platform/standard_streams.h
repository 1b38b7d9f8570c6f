// SPDX-License-Identifier: MIT
// The process's standard streams, one implementation per platform.
#pragma once

// Makes sure that standard input, output and error are open, on the null
// device where they were closed, before any other file or connection is
// opened; and that writing to a pipe that nothing reads any more fails
// instead of ending the program, which says so once (flushConsole).
void openStandardStreams();
