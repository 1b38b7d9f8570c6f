// SPDX-License-Identifier: MIT
#include "platform/x11/box_answer.h"

#include <unistd.h>

void handOverAnswer(char reply, int replies)
{
    // A failed write means the program has gone: nobody is left to tell.
    [[maybe_unused]] const ssize_t written = write(replies, &reply, 1);
}

void endBoxProcess(int /*replies*/)
{
    _exit(0);
}
