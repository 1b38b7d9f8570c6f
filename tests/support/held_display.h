// SPDX-License-Identifier: MIT
// A display number of this machine taken for an X server that cannot take
// one itself where the tests reach it: its lock file and its listening
// sockets, made as X servers make theirs, for the server to be handed
// (Xwayland's -listenfd).
#pragma once

#include <string>

struct HeldDisplay {
    std::string display;       // ":N", empty when none could be taken
    int sockets[2] = {-1, -1}; // listening: the abstract one and /tmp/.X11-unix/XN
};

// Takes the first display number from :33 on, above those that X servers
// started with -displayfd and the compositors' Xwayland try first, that no
// server holds.
HeldDisplay holdDisplay();

// Closes the sockets and removes the socket's file and the lock.
void releaseDisplay(HeldDisplay& held);
