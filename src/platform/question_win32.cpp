// SPDX-License-Identifier: MIT
// The yes/no question as a Windows message box.
#include <windows.h>

#include "platform/question.h"

bool askYesNo(const char* text, const char* caption, const char* /*displayName*/)
{
    return MessageBoxA(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
