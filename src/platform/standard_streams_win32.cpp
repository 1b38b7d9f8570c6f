// SPDX-License-Identifier: MIT
// On Windows a closed standard handle takes no part in the window system's
// connection, the C runtime's writes to it fail harmlessly, and a pipe
// without a reader fails a write without ending the process.
#include "platform/standard_streams.h"

void openStandardStreams() {}
