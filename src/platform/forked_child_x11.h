// SPDX-License-Identifier: MIT
// What a process that the X11 platform code forks does first: the question
// box and the guardian of the video mode each run in one.
#pragma once

#include <initializer_list>

// Leaves the forked child only the given descriptors, with /dev/null as
// its standard ones: it must not hold the program's X connection, which
// would keep the program's windows and grabs alive after the program's
// end. Makes any X error or lost connection end the child with _exit: it
// shares the program's exit handlers, freeglut's among them, so it never
// calls exit(), as Xlib's default handlers would.
void isolateForkedChild(std::initializer_list<int> kept);

// Reads the one byte with which a forked child answers through a pipe;
// returns '\0' when the child ended or closed the pipe without answering.
char readChildReply(int fd);
