// SPDX-License-Identifier: MIT
// Waiting for a state the tests can only observe by looking again.
#pragma once

#include <functional>

// Checks the condition every few milliseconds until it holds or timeoutMs
// have passed; returns whether it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
