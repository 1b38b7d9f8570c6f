// SPDX-License-Identifier: MIT
// The yes/no question as a Windows message box.
#include <windows.h>

#include "platform/platform.h"

namespace {

const char* questionText;
const char* questionCaption;

} // namespace

// A closed standard handle takes no part in the window system's connection,
// the C runtime's writes to it fail harmlessly, and a pipe without a reader
// fails a write without ending the process.
void openStandardStreams() {}

// A message box blocks its thread until answered, so it is shown when the
// answer is awaited. Nothing is lost by the wait: GLUT loads no GL driver
// on Windows before it creates a window.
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
