// SPDX-License-Identifier: MIT
// A GoogleTest environment that runs the test binary's tests on Xorg with
// the dummy video driver, which really switches video modes: a 1024x768
// desktop at depth 16, with 800x600 and 640x480 to switch to. It needs
// root; without, the tests are skipped, except under CI, where that is a
// failure.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <sys/types.h>

#include "support/x_server.h"

class DummyXorg : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    // The server's process, a child of the test's.
    pid_t serverPid() const { return server.pid; }

    // The server's display, ":N".
    const std::string& display() const { return server.display; }

private:
    XServer server;
    std::string logs;
};
