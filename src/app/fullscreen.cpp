// SPDX-License-Identifier: MIT
// The start-up question and the surface the picture is on: GLUT's game
// mode, a full-screen window where the video mode cannot really switch, or
// the window, from the way into full screen to every way out of it.
//
// The surface is one state, changed here only:
//   ASKING    -> WINDOW              No; Yes where the mode is impossible, taken
//                                    by another instance, unguarded, or its
//                                    input is held by another program
//   ASKING    -> GAME_MODE           Yes, the desktop's mode guarded and the
//                                    input taken before the switch
//   ASKING    -> FULL_SCREEN_WINDOW  Yes on Xwayland
//   GAME_MODE -> LEAVING -> WINDOW   the guard ended, or a stop signal once the
//                                    program is continued
//   GAME_MODE -> LEAVING -> (end)    Esc, a window manager's close, a signal
// Game mode owns the guard of the desktop's mode, the caught signals and,
// through GLUT, the grabs; every way out of it lets go of all of them.
#include <cstdio>
#include <cstdlib>

#include <GL/freeglut.h>

#include "app/app.h"
#include "app/flags.h"
#include "arm/arm.h"
#include "platform/platform.h"

namespace {

constexpr int FULL_SCREEN_WIDTH = 640;
constexpr int FULL_SCREEN_HEIGHT = 480;
constexpr int FULL_SCREEN_DEPTH = 16;

Surface surface = Surface::ASKING;

void show(Surface next)
{
    surface = next;
    fullScreen = next == Surface::GAME_MODE || next == Surface::FULL_SCREEN_WINDOW;
}

// Leaves game mode: GLUT destroys its window meanwhile, which is no close.
void leaveGameModeSurface()
{
    show(Surface::LEAVING);
    leaveGameMode();
}

// Close callback of the game-mode window. A window manager's close
// (WM_DELETE_WINDOW) ends the program as GLUT's own handling does, with
// status 0; but GLUT would then leave game mode through the window it has
// just freed, and crash.
void endOnClose()
{
    if (surface != Surface::GAME_MODE) {
        return;
    }
    leaveGameModeSurface();
    flushConsole();
    std::_Exit(0);
}

// Lets go of what game mode held, once it has been left or was never
// entered: the guard and the signals. A signal caught meanwhile is acted
// on now: an ending one ends the program, a stop one stops it until it is
// continued.
void letGoOfGameMode()
{
    forgetDesktopGuard();
    releaseEndingSignals();
    releaseStopSignals();
    const int ending = caughtEndingSignal();
    if (ending != 0) {
        endBySignal(ending);
    }
    const int stop = caughtStopSignal();
    if (stop != 0) {
        stopBySignal(stop);
    }
}

// Leaves game mode for the window, saying why.
void goOnInWindow(const char* reason)
{
    leaveGameModeSurface();
    letGoOfGameMode();
    std::fprintf(stderr, "kestrabel: %s; going on in the window\n", reason);
    show(Surface::WINDOW);
    openWindow();
    setDrawingState();
    applyAntialiasing();
    registerCallbacks();
}

// Opens the window that the window manager is asked to make cover the
// screen, where it shows the game mode's picture.
void openFullScreenWindow()
{
    show(Surface::FULL_SCREEN_WINDOW);
    openWindow();
    glutFullScreen();
}

// Enters the guarded game mode, or goes to the window when it cannot.
void enterGuardedGameMode()
{
    // Another instance in full screen counts as not possible: switching now
    // would make freeglut note its mode, not the desktop's, to go back to.
    if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) == 0 || !guardDesktopMode(FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT)) {
        show(Surface::WINDOW);
        return;
    }
    // The video mode stays switched when a process dies in game mode, so the
    // signals are caught before the switch: one that came as soon as the mode
    // was switched would otherwise end or stop the program with the desktop
    // in the full-screen mode.
    catchEndingSignals(desktopGuardEndDescriptor());
    catchStopSignals();
    const char* refusal = enterGameMode();
    if (refusal != nullptr) {
        letGoOfGameMode();
        std::fprintf(stderr, "kestrabel: %s; showing the window instead of full screen\n", refusal);
        show(Surface::WINDOW);
        return;
    }
    show(Surface::GAME_MODE);
    // GLUT calls its game-mode window FREEGLUT, which is what a taskbar or
    // a window list would show.
    glutSetWindowTitle("Kestrabel");
    introduceWindow();
    glutCloseFunc(endOnClose);
    // freeglut sizes the game-mode window to the whole desktop, of which the
    // new video mode shows only the top-left corner: fit it to the mode.
    glutReshapeWindow(glutGameModeGet(GLUT_GAME_MODE_WIDTH), glutGameModeGet(GLUT_GAME_MODE_HEIGHT));
}

} // namespace

Surface shownSurface()
{
    return surface;
}

void chooseFullScreen()
{
    if (!fullScreen) {
        fullScreen = awaitAnswer();
    }
    if (!fullScreen) {
        show(Surface::WINDOW);
        return;
    }
    if (!gameModeSwitchesVideoMode()) {
        openFullScreenWindow();
        return;
    }
    char mode[16];
    std::snprintf(mode, sizeof mode, "%dx%d:%d", FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT, FULL_SCREEN_DEPTH);
    glutGameModeString(mode);
    enterGuardedGameMode();
}

void stepInGameMode()
{
    const int ending = caughtEndingSignal();
    if (ending != 0) {
        leaveGameModeSurface();
        endBySignal(ending);
    }
    if (caughtStopSignal() != 0) {
        goOnInWindow("stopped in full screen");
        return;
    }
    if (!desktopModeGuarded()) {
        goOnInWindow(desktopGuardEndReason());
        return;
    }
    stepAnimation();
}

void setupFullScreenView(int windowWidth, int windowHeight)
{
    setupEnlargedView(windowWidth, windowHeight, FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT);
}

void leaveFullScreen()
{
    // A full-screen window changed nothing to give back.
    if (surface == Surface::GAME_MODE) {
        leaveGameModeSurface();
    }
}
