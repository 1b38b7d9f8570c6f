// SPDX-License-Identifier: MIT
// A modal yes/no question with a question icon and no owner window, one
// implementation per platform.
#pragma once

// Shows text under the window title caption and waits for the user's
// answer; returns whether it was Yes. Closing the box, or a box that cannot
// be shown, counts as No. On X11 the box opens on the display named by
// displayName, or on DISPLAY's when it is null; elsewhere it is unused.
bool askYesNo(const char* text, const char* caption, const char* displayName);
