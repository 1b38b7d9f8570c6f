// SPDX-License-Identifier: MIT
// The processes the platform forks (the question box, the guardian), each
// answering the program through a pipe.
#pragma once

#include <chrono>
#include <initializer_list>

#include <sys/types.h>

#include "platform/posix/descriptor.h"

struct ForkedChild {
    pid_t pid = -1;         // -1 when it could not start
    int replies = -1;       // the pipe's reading end, open until endForkedChild
    char firstReply = '\0'; // its first byte, '\0' when it ended without one
    bool late = false;      // it gave no first reply in time, and was ended
};

// Writes the child's replies to the descriptor and ends with _exit.
using ChildWork = void (*)(int replies, void* context);

// Forks a child that runs work, and waits up to patience for its first reply;
// one that is late is ended. The child keeps only its end of the pipe and the
// kept descriptors, with /dev/null as its standard ones: a copy of the X
// connection would keep the program's windows and grabs alive after its end.
// It shares freeglut's exit handler, so it must end with _exit. The program
// keeps no copy of the pipe's writing end, so a child's end also ends a wait.
ForkedChild startForkedChild(ChildWork work, void* context, std::chrono::milliseconds patience,
                             std::initializer_list<int> kept = {});

// '\0' when the child ended without one.
char readChildReply(const ForkedChild& child);

// Waits up to patience for the child's end, then ends it; closes the pipe.
void endForkedChild(ForkedChild& child, std::chrono::milliseconds patience = FOREVER);
