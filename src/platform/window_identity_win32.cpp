// SPDX-License-Identifier: MIT
// Windows finds a window's icon and groups it in the taskbar by the
// executable that made it, so there is nothing to tell it here.
#include "platform/window_identity.h"

void introduceWindow() {}
