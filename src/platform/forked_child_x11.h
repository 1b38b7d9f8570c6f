// SPDX-License-Identifier: MIT
// The processes that the X11 platform code forks, the question box and the
// guardian of the video mode: each answers the program through a pipe.
#pragma once

#include <initializer_list>

#include <sys/types.h>

// A forked child and the pipe through which it answers.
struct ForkedChild {
    pid_t pid = -1;         // -1 when it could not start
    int replies = -1;       // the pipe's reading end, open until endForkedChild
    char firstReply = '\0'; // its first byte, '\0' when it ended without one
};

// What a forked child does: it writes its replies to the given descriptor
// and ends with _exit.
using ChildWork = void (*)(int replies, void* context);

// Forks a child that runs work, and waits for its first reply. The child
// keeps only its end of the reply pipe and the kept descriptors, with
// /dev/null as its standard ones: it must not hold the program's X
// connection, which would keep the program's windows and grabs alive after
// the program's end. Any X error or lost connection ends it with _exit: it
// shares the program's exit handlers, freeglut's among them, so it never
// calls exit(), as Xlib's default handlers would. The program keeps no copy
// of the pipe's writing end, so a child that ends without answering ends
// the wait.
ForkedChild startForkedChild(ChildWork work, void* context, std::initializer_list<int> kept = {});

// Reads the child's next one-byte reply; '\0' when it ended without one.
char readChildReply(const ForkedChild& child);

// Waits for the child's end and closes the pipe.
void endForkedChild(ForkedChild& child);
