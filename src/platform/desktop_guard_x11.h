// SPDX-License-Identifier: MIT
// What the program tells the guardian of the desktop's video mode on X11.
#pragma once

// Called around glutEnterGameMode, which waits without end for the pointer
// while another client holds it: the guardian ends that wait after a
// second by destroying the game-mode window it waits with, and the call
// then fails with an X error.
void tellGuardEnteringGameMode();
void tellGuardEnteredGameMode();
