// SPDX-License-Identifier: MIT
#include "support/virtual_display.h"

#include <cstdlib>

// Starts an X server, points DISPLAY at it for the tests, and stops it afterwards.
void VirtualDisplay::SetUp()
{
    server = startXvfb();
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display.c_str(), 1);
}

void VirtualDisplay::TearDown()
{
    stopXServer(server);
}
