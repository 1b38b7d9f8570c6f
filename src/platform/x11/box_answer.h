// SPDX-License-Identifier: MIT
// How the box's process hands over its answer: at once, before the teardown
// that waits for the server. The sanitizer build holds it until the teardown
// is checked for leaks (tests/leak_checked_box_answer.cpp).
#pragma once

void handOverAnswer(char reply, int replies);

[[noreturn]] void endBoxProcess(int replies);
