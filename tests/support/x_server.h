// Starting and stopping private X servers for the tests.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

struct XServer {
    pid_t pid = -1;
    std::string display; // ":N", empty when the server did not start
};

// Starts the server command (its arguments must not name a display) with
// -displayfd and waits until it is ready. The server dies with this process.
XServer startXServer(std::vector<std::string> command);

// A software-rendering Xvfb with a 1024x768 screen at depth 24.
XServer startXvfb();

// Stops the server and waits for it to end.
void stopXServer(XServer& server);
