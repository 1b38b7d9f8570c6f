// SPDX-License-Identifier: MIT
// The processes that the platform code forks, the question box and the
// guardian of the video mode: each answers the program through a pipe.
#pragma once

#include <chrono>
#include <initializer_list>

#include <sys/types.h>

#include "platform/posix/descriptor.h"

// A forked child and the pipe through which it answers.
struct ForkedChild {
    pid_t pid = -1;         // -1 when it could not start
    int replies = -1;       // the pipe's reading end, open until endForkedChild
    char firstReply = '\0'; // its first byte, '\0' when it ended without one
    bool late = false;      // it gave no first reply in time, and was ended
};

// What a forked child does: it writes its replies to the given descriptor
// and ends with _exit.
using ChildWork = void (*)(int replies, void* context);

// Forks a child that runs work, and waits for its first reply, up to
// patience: a child that has not replied by then is ended as one that
// replied nothing. The child
// keeps only its end of the reply pipe and the kept descriptors, with
// /dev/null as its standard ones: it must not hold the program's X
// connection, which would keep the program's windows and grabs alive after
// the program's end. It shares the program's exit handlers, freeglut's
// among them, so it ends with _exit, never exit(). The program keeps no copy
// of the pipe's writing end, so a child that ends without answering ends
// the wait.
ForkedChild startForkedChild(ChildWork work, void* context, std::chrono::milliseconds patience,
                             std::initializer_list<int> kept = {});

// Reads the child's next one-byte reply; '\0' when it ended without one.
char readChildReply(const ForkedChild& child);

// Waits up to patience for the child's end, ends it when it has not ended
// by then, and closes the pipe.
void endForkedChild(ForkedChild& child, std::chrono::milliseconds patience = FOREVER);
