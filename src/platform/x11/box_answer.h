// SPDX-License-Identifier: MIT
// How the box's process hands its answer to the program. What ships writes
// it at once, before the box's teardown, which waits for the server; the
// sanitizer build holds it until that teardown is checked for leaks
// (tests/leak_checked_box_answer.cpp), so that a leak ends the process
// unanswered.
#pragma once

void handOverAnswer(char reply, int replies);

// Ends the box's process once the box is torn down.
[[noreturn]] void endBoxProcess(int replies);
