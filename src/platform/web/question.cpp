// SPDX-License-Identifier: MIT
// The page asks the question itself before the program starts, and starts it
// from the answering click or key: a browser opens full screen only in answer
// to the user.
#include <emscripten.h>

#include "platform/platform.h"

namespace {

// A JavaScript body, which neither the C++ checks nor clang-format read.
// clang-format off
// NOLINTNEXTLINE
EM_JS(int, answeredYes, (), { return Module.fullScreenAnswer ? 1 : 0; });
// clang-format on

} // namespace

// The page's console, always there.
void openStandardStreams() {}

void showQuestion(const char* /*text*/, const char* /*caption*/) {}

bool awaitAnswer()
{
    return answeredYes() != 0;
}
