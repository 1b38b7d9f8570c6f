// SPDX-License-Identifier: MIT
// A modal yes/no question with a question icon and no owner window, one
// implementation per platform.
#pragma once

// Asks the question: text under the window title caption. Where the
// platform can, the box is on screen when this returns and the caller goes
// on with its work meanwhile; elsewhere it is shown by awaitAnswer.
void showQuestion(const char* text, const char* caption);

// Waits for the user's answer to the question shown and returns whether it
// was Yes. Closing the box, a box that cannot be shown, or no question
// shown counts as No.
bool awaitAnswer();
