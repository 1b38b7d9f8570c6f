// SPDX-License-Identifier: MIT
// What a test does when a server or tool that it needs is missing here.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

// Fails under CI (CI=true), where everything must run, and skips elsewhere
// with skipText first, by which CTest tells a skip (tests/CMakeLists.txt).
// The caller returns afterwards.
inline void failOrSkip(const std::string& skipText, const std::string& unavailable)
{
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") {
        FAIL() << unavailable;
    }
    GTEST_SKIP() << skipText << unavailable;
}
