// SPDX-License-Identifier: MIT
// Wayland compositors run headless with rootless Xwayland, started and
// stopped by the tests as the X servers are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "support/held_display.h"
#include "support/x_client.h"
#include "support/x_server.h"

enum class Compositor { MUTTER, SWAY, WESTON, KWIN };

struct WaylandDesktop {
    Compositor compositor{};
    int width = 0, height = 0; // the output's size
    pid_t pid = -1;            // the compositor, leading a process group of its own
    pid_t watcher = -1;        // ends that group should the test process die
    std::string xDisplay;      // its Xwayland's display, ":N"; empty when it did not start
    std::string xAuthority;    // the file that lets X clients in there, or empty
    std::string directory;     // the compositor's own: runtime directory, log, configuration
    XServer host;              // weston's X server, whose window shows the output
    HeldDisplay held;          // the display that sway's Xwayland is reached at, as root
};

// The compositor's name, as the tests call it.
const char* compositorName(Compositor compositor);

// Why the compositor cannot run here, or empty when it can.
std::string compositorUnavailable(Compositor compositor);

// Gives this process a mount and a network namespace of its own (as root),
// with a /tmp of its own that holds all that /tmp held but the X servers'
// locks and sockets, and a /var/lib/xkb of its own: every display number is
// free there, whatever X servers run on the machine, and the servers started
// there take none from them.
// Returns whether it could.
bool isolateDisplays();

// Starts the compositor with one output of the given size and waits until
// its Xwayland takes clients.
WaylandDesktop startWaylandDesktop(Compositor compositor, int width, int height);

// Whether the compositor still runs.
bool compositorRuns(const WaylandDesktop& desktop);

// The output's picture as the compositor shows it, where the test can read
// it: weston's through its X server's window (the top-left corner, where
// it draws its pointer, left out), sway's through grim. Empty elsewhere.
std::optional<Image> outputPicture(const WaylandDesktop& desktop);

// What the compositor has written to its standard output and error.
std::string compositorLog(const WaylandDesktop& desktop);

// Ends the compositor with everything it started, reaping every child
// process that this process has left, and removes its directory.
void stopWaylandDesktop(WaylandDesktop& desktop);
