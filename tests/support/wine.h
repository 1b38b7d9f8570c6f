// SPDX-License-Identifier: MIT
// Wine for the tests of the Windows build: a prefix of the tests' own and a
// wineserver that stays up while a test, or a test executable, runs.
#pragma once

#include <string>

#include <gtest/gtest.h>

inline const std::string WINE = "/usr/lib/wine/wine64";

// Sets WINEPREFIX and WINEDEBUG, creates the prefix on the first run and
// keeps one wineserver running, so that each program's start costs only
// its own; at the end, waits until no Wine process of the prefix is left.
// Where Wine or the Windows build is missing the tests are skipped, except
// under CI, where that is a failure.
class Wine : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    bool started = false;
};

// The Windows build, as ./scripts/windows makes it.
std::string windowsExecutable();

// What the program printed, with the C runtime's CRLF line ends as LF.
std::string withoutCarriageReturns(std::string text);
