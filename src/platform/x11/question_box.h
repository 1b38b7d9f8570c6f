// SPDX-License-Identifier: MIT
// The yes/no dialog itself, shown in the process that calls it.
#pragma once

// Who hears from the box, with the argument: shown, once the box is on
// screen with the focus (it closes unanswered when that returns false), and
// answered, once, before the box's window and connection are torn down,
// which lasts as long as the server takes. Closing the box, or a box that
// cannot be shown, is No.
struct BoxListener {
    bool (*shown)(int argument);
    void (*answered)(bool yes, int argument);
    int argument;
};

// Shows the box on the named display (DISPLAY's when null) and waits for
// the answer.
void askWithBox(const char* text, const char* caption, const char* displayName, const BoxListener& listener);
