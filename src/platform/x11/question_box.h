// SPDX-License-Identifier: MIT
// The yes/no dialog itself, shown in the process that calls it.
#pragma once

// shown: the box is on screen with the focus; false closes it unanswered.
// answered: once, before the teardown, which lasts as long as the server takes.
// A closed box, or one that cannot be shown, answers No.
struct BoxListener {
    bool (*shown)(int argument);
    void (*answered)(bool yes, int argument);
    int argument;
};

// displayName null is DISPLAY's.
void askWithBox(const char* text, const char* caption, const char* displayName, const BoxListener& listener);
