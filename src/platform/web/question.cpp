// SPDX-License-Identifier: MIT
// The question on a page: the page asks it in a box of its own, in the same
// words, before the program starts, and starts the program with the answer
// from the click or the key that gave it, so that the answer can open full
// screen, which a browser allows only in answer to the user.
#include <emscripten.h>

#include "platform/platform.h"

namespace {

// A JavaScript body, which neither the C++ checks nor clang-format read.
// clang-format off
// NOLINTNEXTLINE
EM_JS(int, answeredYes, (), { return Module.fullScreenAnswer ? 1 : 0; });
// clang-format on

} // namespace

// On a page the standard streams are the page's console, always there.
void openStandardStreams() {}

void showQuestion(const char* /*text*/, const char* /*caption*/) {}

bool awaitAnswer()
{
    return answeredYes() != 0;
}
