// SPDX-License-Identifier: MIT
// The X11 question's hand-over from the launcher to the program.
#pragma once

// Hands the question shown on to the program that this process becomes
// through exec: showQuestion there takes it over, box and all, instead of
// asking again, and awaitAnswer waits for its answer.
void handQuestionOn();
