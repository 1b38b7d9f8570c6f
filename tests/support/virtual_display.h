// SPDX-License-Identifier: MIT
// A GoogleTest environment that runs the test binary's tests on a private
// Xvfb, named by DISPLAY while they run.
#pragma once

#include <gtest/gtest.h>

#include "support/x_server.h"

class VirtualDisplay : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    const XServer& xServer() const { return server; }

private:
    XServer server;
};
