// SPDX-License-Identifier: MIT
// The check that a window introduces itself to the desktop as Kestrabel.
#pragma once

#include <vector>

#include <sys/types.h>

#include "support/x_client.h"

// Expects the window's class to be ("kestrabel", "Kestrabel"), its process
// the given one on this host, and its icon Kestrabel's, at 16, 32, 48 and
// 64 pixels.
void expectKestrabelIdentity(XDisplay* display, XWindow window, pid_t pid);

// Expects each icon to be Kestrabel's; returns their sizes.
std::vector<int> expectKestrabelIcons(const std::vector<Image>& icons);
