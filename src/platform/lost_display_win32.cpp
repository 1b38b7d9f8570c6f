// SPDX-License-Identifier: MIT
// On Windows the window system is no connection that can go away.
#include "platform/lost_display.h"

void endOnLostDisplay() {}
