// SPDX-License-Identifier: MIT
// On Windows the window system is no connection that can go away.
#include "platform/display_failure.h"

void endOnDisplayFailure() {}
