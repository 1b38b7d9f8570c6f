// SPDX-License-Identifier: MIT
// The key commands, on the real GL state of the test window.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "app/app.h"
#include "app/flags.h"
#include "gl_window.h"
#include "support/program_texts.h"

namespace {

// Calls handleKey directly and compares the program's two flags and two GL switches, gathered in
// one KeyState, with the values expected for that key. The first test goes back to the start-up
// state before each key code, so one key's effect cannot leak into the next. The second counts
// displayCalls to show that the keys leave redrawing alone.
struct KeyState {
    bool paused, antialiased, lineSmooth, blend;
    bool operator==(const KeyState&) const = default;
};

void PrintTo(const KeyState& state, std::ostream* out)
{
    *out << "paused " << state.paused << ", antialiased " << state.antialiased << ", GL_LINE_SMOOTH "
         << state.lineSmooth << ", GL_BLEND " << state.blend;
}

KeyState readState()
{
    return {paused, antialiased, glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE, glIsEnabled(GL_BLEND) == GL_TRUE};
}

// What one press of the key changes, from the start state.
KeyState expectedAfterOnePress(int key)
{
    switch (key) {
    case 'a':
    case 'A':
        return {false, true, true, true};
    case 'p':
    case 'P':
        return {true, false, false, false};
    default:
        return {false, false, false, false};
    }
}

TEST(Keys, EveryCodeChangesOnlyWhatItShouldAndASecondPressRestoresIt)
{
    const KeyState start{false, false, false, false};
    for (int key = 0; key < 256; ++key) {
        if (key == ESCAPE_CHARACTER) {
            continue; // ends the process; the program tests cover it
        }
        SCOPED_TRACE(testing::Message() << "key code " << key);
        resetProgramState();
        handleKey(static_cast<unsigned char>(key), 10, 20);
        EXPECT_EQ(readState(), expectedAfterOnePress(key));
        // No reset comes between the two presses, so for 'a' this one has to turn antialiased,
        // GL_LINE_SMOOTH and GL_BLEND off again.
        handleKey(static_cast<unsigned char>(key), 10, 20);
        EXPECT_EQ(readState(), start);
    }
}

TEST(Keys, KeysAskForNoRedisplay)
{
    resetProgramState();
    // Delivers the redisplays already due before the count is zeroed; a leftover one would
    // otherwise be counted against the keys.
    pumpEvents();
    displayCalls = 0;
    for (const char key : {'a', 'A', 'p', 'P', 'x'}) {
        handleKey(static_cast<unsigned char>(key), 0, 0);
    }
    pumpEvents();
    EXPECT_EQ(displayCalls, 0);
}

} // namespace
