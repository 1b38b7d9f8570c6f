// SPDX-License-Identifier: MIT
// A page's canvas is no connection that can go away.
#include "platform/display_failure.h"

void endOnDisplayFailure() {}
