// SPDX-License-Identifier: MIT
// On a page the standard streams are the page's console, always there.
#include "platform/standard_streams.h"

void openStandardStreams() {}
