// SPDX-License-Identifier: MIT
// The yes/no box's input, with no server in between: events in, state out.
//
// Yes has the focus at first. Enter answers the focused button, Y answers
// Yes, N and Esc answer No, Tab and the arrow keys move the focus and Space
// presses the focused button. Keys act on release, and only when their press
// reached the box, so a key still held from starting the program is ignored.
// A click counts when pressed and released over the same button.
#pragma once

#include "platform/x11/question_box_layout.h"

enum class BoxKey { ENTER, SPACE, Y, N, ESCAPE, MOVE_FOCUS, OTHER };

struct BoxEvent {
    enum Type {
        KEY_PRESS,
        KEY_RELEASE,
        POINTER_MOTION,
        POINTER_LEFT,
        PRESS,     // of the first pointer button
        RELEASE,   // of the first pointer button
        FOCUS_OUT, // presses seen before it are released elsewhere
        CLOSED,    // the window manager's close, or the window destroyed
    } type;
    unsigned keycode = 0; // for the key events
    BoxKey key = BoxKey::OTHER;
    int x = 0, y = 0; // for the pointer events, in the box
};

struct BoxState {
    Button focus = YES;
    Button hover = NO_BUTTON;
    Button mouseDown = NO_BUTTON; // button under the pointer when it was pressed
    unsigned heldKey = 0;         // keycode whose press the box has seen
    bool spaceHeld = false;       // that key is Space, which shows its button pressed
    bool answered = false;
    bool yes = false;
};

// Applies the event; returns whether the box looks different after it.
bool applyBoxEvent(BoxState& state, const BoxLayout& layout, const BoxEvent& event);
