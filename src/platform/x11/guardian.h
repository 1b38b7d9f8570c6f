// SPDX-License-Identifier: MIT
// The guardian of the desktop's video mode: the process that the program
// forks before it switches the mode (desktop_guard.cpp), and what the two
// tell each other.
#pragma once

// What the guardian answers once it has started.
inline constexpr char GUARDING = 'g';
inline constexpr char TAKEN = 't'; // another process holds full screen

// What the guardian is given.
struct GuardedMode {
    int width, height; // the full-screen mode's size
    int lifeline;      // the reading end of the pipe it waits on
};

// The guardian's work, in the forked child (ChildWork): notes the desktop's
// mode, takes the screen's full-screen selection, answers GUARDING or
// TAKEN through reply, and once the program's end of the lifeline closes,
// gives the desktop its mode back.
[[noreturn]] void runGuardian(int reply, void* context);
