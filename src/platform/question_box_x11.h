// SPDX-License-Identifier: MIT
// The yes/no dialog itself, shown in the process that calls it.
#pragma once

// Shows the box on the named display (DISPLAY's when null), calls shown
// with the argument once the box is on screen with the focus, closing it
// unanswered when that returns false, and waits for the answer. Returns
// whether it was Yes; closing the box, or a box that cannot be shown,
// counts as No.
bool askWithBox(const char* text, const char* caption, const char* displayName, bool (*shown)(int), int argument);
