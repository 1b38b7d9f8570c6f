// SPDX-License-Identifier: MIT
#include "platform/x11/question_box_input.h"

namespace {

void answer(BoxState& state, bool yes)
{
    state.answered = true;
    state.yes = yes;
}

void pressKey(BoxState& state, const BoxEvent& event)
{
    state.heldKey = event.keycode;
    state.spaceHeld = event.key == BoxKey::SPACE;
    if (event.key == BoxKey::MOVE_FOCUS) {
        state.focus = state.focus == YES ? NO : YES;
    }
}

void releaseKey(BoxState& state, const BoxEvent& event)
{
    if (event.keycode != state.heldKey) {
        return; // its press came before the box was there
    }
    state.heldKey = 0;
    state.spaceHeld = false;
    switch (event.key) {
    case BoxKey::ENTER:
    case BoxKey::SPACE:
        answer(state, state.focus == YES);
        break;
    case BoxKey::Y:
        answer(state, true);
        break;
    case BoxKey::N:
    case BoxKey::ESCAPE:
        answer(state, false);
        break;
    default:
        break;
    }
}

} // namespace

bool applyBoxEvent(BoxState& state, const BoxLayout& layout, const BoxEvent& event)
{
    switch (event.type) {
    case BoxEvent::KEY_PRESS:
        pressKey(state, event);
        break;
    case BoxEvent::KEY_RELEASE:
        releaseKey(state, event);
        break;
    case BoxEvent::POINTER_MOTION: {
        const Button under = buttonAt(layout, event.x, event.y);
        if (under == state.hover) {
            return false;
        }
        state.hover = under;
        break;
    }
    case BoxEvent::POINTER_LEFT:
        state.hover = NO_BUTTON;
        break;
    case BoxEvent::PRESS:
        state.mouseDown = buttonAt(layout, event.x, event.y);
        state.hover = state.mouseDown;
        if (state.mouseDown != NO_BUTTON) {
            state.focus = state.mouseDown;
        }
        break;
    case BoxEvent::RELEASE: {
        const Button released = buttonAt(layout, event.x, event.y);
        if (released != NO_BUTTON && released == state.mouseDown) {
            answer(state, released == YES);
        }
        state.mouseDown = NO_BUTTON;
        break;
    }
    case BoxEvent::FOCUS_OUT:
        // Keys and buttons released elsewhere never reach the box.
        state.heldKey = 0;
        state.spaceHeld = false;
        state.mouseDown = NO_BUTTON;
        state.hover = NO_BUTTON;
        break;
    case BoxEvent::CLOSED:
        answer(state, false);
        break;
    }
    return true;
}
