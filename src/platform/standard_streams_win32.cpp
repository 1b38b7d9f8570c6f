// SPDX-License-Identifier: MIT
// On Windows a closed standard handle takes no part in the window system's
// connection, and the C runtime's writes to it fail harmlessly.
#include "platform/standard_streams.h"

void openStandardStreams() {}
