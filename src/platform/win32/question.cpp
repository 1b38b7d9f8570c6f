// SPDX-License-Identifier: MIT
// The yes/no question as a Windows message box.
#include <windows.h>

#include "platform/platform.h"

namespace {

const char* questionText;
const char* questionCaption;

} // namespace

// Nothing to do: a closed handle takes no part in the window system, writes
// to it fail harmlessly, and a broken pipe fails a write without ending the process.
void openStandardStreams() {}

// A message box blocks its thread, so it is shown by awaitAnswer; nothing is
// lost, as GLUT on Windows loads no GL driver before it creates a window.
void showQuestion(const char* text, const char* caption)
{
    questionText = text;
    questionCaption = caption;
}

bool awaitAnswer()
{
    if (questionText == nullptr) {
        return false;
    }
    return MessageBoxA(nullptr, questionText, questionCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
