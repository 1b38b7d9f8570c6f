// SPDX-License-Identifier: MIT
#include "platform/platform.h"

namespace {

const char* displayName; // null: DISPLAY's

} // namespace

void useDisplay(const char* name)
{
    displayName = name;
}

const char* usedDisplay()
{
    return displayName;
}
