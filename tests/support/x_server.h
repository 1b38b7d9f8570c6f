// SPDX-License-Identifier: MIT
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

// Why an Xorg server with the dummy video driver cannot start here, or
// empty when it can.
std::string dummyXorgUnavailable();

// Xorg with the dummy video driver and the given configuration file,
// logging into logDirectory.
XServer startDummyXorg(const std::string& configFile, const std::string& logDirectory);

// Stops the server and waits for it to end.
void stopXServer(XServer& server);
