// SPDX-License-Identifier: MIT
// The start-up question and the switch into full-screen game mode.
#include <cstdio>
#include <cstring>

#include <GL/freeglut.h>

#include "app/app.h"
#include "app/flags.h"
#include "arm/arm.h"
#include "platform/desktop_guard.h"
#include "platform/ending_signals.h"
#include "platform/question.h"
#include "platform/window_identity.h"

namespace {

constexpr int FULL_SCREEN_WIDTH = 640;
constexpr int FULL_SCREEN_HEIGHT = 480;

const char* displayOption; // value of GLUT's -display option, or null

} // namespace

void showFullScreenQuestion(int argc, char** argv)
{
    // As glutInit reads them: the word after -display or -geometry is that
    // option's value, whatever it looks like.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) {
            displayOption = argv[++i];
        } else if (std::strcmp(argv[i], "-geometry") == 0) {
            ++i;
        }
    }
    showQuestion("Click Yes to go to full screen (Recommended)", "Start FullScreen?", displayOption);
}

void chooseFullScreen()
{
    if (!fullScreen) {
        fullScreen = awaitAnswer();
    }
    if (!fullScreen) {
        return;
    }

    char mode[16];
    std::snprintf(mode, sizeof mode, "%dx%d:%d", FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT, 16);
    glutGameModeString(mode);
    // Another instance in full screen counts as not possible: switching now
    // would make freeglut note its mode, not the desktop's, to go back to.
    if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) == 0 ||
        !guardDesktopMode(displayOption, FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT)) {
        fullScreen = false; // falls back to the window
        return;
    }
    // The video mode stays switched when a process dies in game mode, so the
    // ending signals are caught, before the switch: one that came as soon as
    // the mode was switched would otherwise end the program with nothing to
    // restore it.
    catchEndingSignals();
    glutEnterGameMode();
    introduceWindow();
    // freeglut sizes the game-mode window to the whole desktop, of which the
    // new video mode shows only the top-left corner: fit it to the mode.
    glutReshapeWindow(glutGameModeGet(GLUT_GAME_MODE_WIDTH), glutGameModeGet(GLUT_GAME_MODE_HEIGHT));
}

void stepInGameMode()
{
    const int signalNumber = caughtEndingSignal();
    if (signalNumber != 0) {
        glutLeaveGameMode();
        endBySignal(signalNumber);
    }
    stepAnimation();
}
