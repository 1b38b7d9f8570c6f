// SPDX-License-Identifier: MIT
// The guardian of the desktop's video mode, the process forked before the
// switch (desktop_guard.cpp), and what it answers.
#pragma once

inline constexpr char GUARDING = 'g';
inline constexpr char TAKEN = 't'; // another process holds full screen

struct GuardedMode {
    int width, height; // the full-screen mode's size
    int lifeline;      // the reading end of the pipe it waits on
};

// ChildWork: notes the desktop's mode, claims the screen's full-screen
// selection, answers, and gives the mode back once the lifeline closes.
[[noreturn]] void runGuardian(int reply, void* context);
