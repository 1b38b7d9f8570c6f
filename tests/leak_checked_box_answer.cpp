// SPDX-License-Identifier: MIT
// The sanitizer build's hand-over of the box's answer: held until the
// box's teardown has been checked for leaks.
#include "platform/x11/box_answer.h"

#include <unistd.h>

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the sanitizer runtime's own name
extern "C" void __lsan_do_leak_check();

namespace {

char heldAnswer; // '\0' until the box answers

} // namespace

void handOverAnswer(char reply, int /*replies*/)
{
    heldAnswer = reply;
}

void endBoxProcess(int replies)
{
    if (heldAnswer == '\0') {
        _exit(0);
    }
    __lsan_do_leak_check();
    _exit(write(replies, &heldAnswer, 1) == 1 ? 0 : 1);
}
