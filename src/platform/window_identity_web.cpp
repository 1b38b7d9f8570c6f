// SPDX-License-Identifier: MIT
// A page's canvas has the page's identity: its title and its icon.
#include "platform/window_identity.h"

void introduceWindow() {}
