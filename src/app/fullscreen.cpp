// SPDX-License-Identifier: MIT
// The start-up question and full screen, from the way into it to every
// way out of it: GLUT's game mode, or a full-screen window where the video
// mode cannot really switch.
#include <cstdio>
#include <cstdlib>

#include <GL/freeglut.h>

#include "app/app.h"
#include "app/flags.h"
#include "arm/arm.h"
#include "platform/desktop_guard.h"
#include "platform/ending_signals.h"
#include "platform/game_mode.h"
#include "platform/question.h"
#include "platform/window_identity.h"

namespace {

constexpr int FULL_SCREEN_WIDTH = 640;
constexpr int FULL_SCREEN_HEIGHT = 480;

// Where the picture is. The program starts in the window; Yes leads to
// one of the two full screens; only the guarded game mode ever ends
// before the program does, when its guard ends.
enum class Surface {
    WINDOW,             // the 350x350 window, after No or a full screen refused
    GUARDED_GAME_MODE,  // GLUT's game mode, the desktop's video mode guarded
    FULL_SCREEN_WINDOW, // where the video mode cannot switch: a window covering the screen
    WINDOW_AFTER_GUARD, // the window again, the guard having ended under game mode
};

Surface surface = Surface::WINDOW; // fullScreen says whether it is one of the two full screens

// Close callback of the game-mode window. A window manager's close
// (WM_DELETE_WINDOW) ends the program as GLUT's own handling does, with
// status 0; but GLUT would then leave game mode through the window it has
// just freed, and crash. GLUT also calls this when the window goes on
// leaving game mode, which ends nothing.
void endOnClose()
{
    if (glutGameModeGet(GLUT_GAME_MODE_ACTIVE) == 0) {
        return;
    }
    leaveGameMode();
    flushConsole();
    std::_Exit(0);
}

// Gives full screen up for the window once game mode has been left: the
// guard let go, and a signal caught meanwhile ends the program now.
void giveUpGameMode(const char* reason)
{
    forgetDesktopGuard();
    releaseEndingSignals();
    const int signalNumber = caughtEndingSignal();
    if (signalNumber != 0) {
        endBySignal(signalNumber);
    }
    std::fprintf(stderr, "kestrabel: %s; going on in the window\n", reason);
    fullScreen = false;
}

// Goes on in the window once nothing guards the desktop's video mode any
// more, as full screen without a guard could leave the desktop in the
// wrong mode.
void leaveForWindow()
{
    leaveGameMode();
    giveUpGameMode(desktopGuardEndReason());
    surface = Surface::WINDOW_AFTER_GUARD;
    openWindow();
    setDrawingState();
    applyAntialiasing();
    registerCallbacks();
}

// Opens the window that the window manager is asked to make cover the
// screen, where it shows the game mode's picture.
void openFullScreenWindow()
{
    surface = Surface::FULL_SCREEN_WINDOW;
    openWindow();
    glutFullScreen();
}

} // namespace

void chooseFullScreen()
{
    if (!fullScreen) {
        fullScreen = awaitAnswer();
    }
    if (!fullScreen) {
        return;
    }
    if (!gameModeSwitchesVideoMode()) {
        openFullScreenWindow();
        return;
    }

    char mode[16];
    std::snprintf(mode, sizeof mode, "%dx%d:%d", FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT, 16);
    glutGameModeString(mode);
    // Another instance in full screen counts as not possible: switching now
    // would make freeglut note its mode, not the desktop's, to go back to.
    if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) == 0 || !guardDesktopMode(FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT)) {
        fullScreen = false; // falls back to the window
        return;
    }
    // The video mode stays switched when a process dies in game mode, so the
    // ending signals are caught, before the switch: one that came as soon as
    // the mode was switched would otherwise end the program with nothing to
    // restore it.
    catchEndingSignals(desktopGuardEnd());
    surface = Surface::GUARDED_GAME_MODE;
    if (!enterGameMode()) {
        giveUpGameMode("another program holds the pointer or the keyboard");
        surface = Surface::WINDOW; // opened as after No
        return;
    }
    // GLUT calls its game-mode window FREEGLUT, which is what a taskbar or
    // a window list would show.
    glutSetWindowTitle("Kestrabel");
    introduceWindow();
    glutCloseFunc(endOnClose);
    // freeglut sizes the game-mode window to the whole desktop, of which the
    // new video mode shows only the top-left corner: fit it to the mode.
    glutReshapeWindow(glutGameModeGet(GLUT_GAME_MODE_WIDTH), glutGameModeGet(GLUT_GAME_MODE_HEIGHT));
}

void stepInGameMode()
{
    const int signalNumber = caughtEndingSignal();
    if (signalNumber != 0) {
        leaveGameMode();
        endBySignal(signalNumber);
    }
    if (!desktopModeGuarded()) {
        leaveForWindow();
        return;
    }
    stepAnimation();
}

void setupFullScreenView(int windowWidth, int windowHeight)
{
    if (surface == Surface::FULL_SCREEN_WINDOW) {
        setupEnlargedView(windowWidth, windowHeight, FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT);
    } else {
        setupView(windowWidth, windowHeight);
    }
}

void leaveFullScreen()
{
    // A full-screen window changed nothing to give back.
    if (surface == Surface::GUARDED_GAME_MODE) {
        leaveGameMode();
    }
}
