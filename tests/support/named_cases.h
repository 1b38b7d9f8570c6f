// SPDX-License-Identifier: MIT
// Tables of test cases, each case named: a case's struct derives from
// NamedCase<itself>, which has GoogleTest print it by its name, and
// CaseName names the instantiated tests after it. SignalName names tests
// whose parameter is a signal's number after the signal.
#pragma once

#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

template <typename Case> struct NamedCase {
    const char* name;

    friend void PrintTo(const Case& namedCase, std::ostream* out) { *out << namedCase.name; }
};

struct CaseName {
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

struct SignalName {
    std::string operator()(const testing::TestParamInfo<int>& info) const { return sigabbrev_np(info.param); }
};
