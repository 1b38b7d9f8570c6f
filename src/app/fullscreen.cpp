// SPDX-License-Identifier: MIT
// The surface the picture is on, from the way into full screen to every way
// out of it. Its states, changed here only:
//   ASKING    -> WINDOW              No, or Yes where full screen cannot be had
//   ASKING    -> GAME_MODE           Yes, the desktop's mode guarded, the input taken
//   ASKING    -> FULL_SCREEN_WINDOW  Yes on Xwayland
//   GAME_MODE -> LEAVING -> WINDOW   the guard ended, or a stop signal
//   GAME_MODE -> LEAVING -> (end)    Esc, a window manager's close, a signal
// Game mode owns the guard, the caught signals and (through GLUT) the grabs;
// every way out of it lets go of all of them.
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

// GLUT destroys its window as it leaves, which is no close.
void leaveGameModeSurface()
{
    show(Surface::LEAVING);
    leaveGameMode();
}

// Ends on a window manager's close with status 0, as GLUT would, but leaves
// game mode first: GLUT would leave it through the window it has just freed.
void endOnClose()
{
    if (surface != Surface::GAME_MODE) {
        return;
    }
    leaveGameModeSurface();
    flushConsole();
    std::_Exit(0);
}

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

void openFullScreenWindow()
{
    show(Surface::FULL_SCREEN_WINDOW);
    openWindow();
    glutFullScreen();
}

void enterGuardedGameMode()
{
    // Another instance in full screen counts as not possible: switching now
    // would make freeglut note its mode, not the desktop's, to go back to.
    if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) == 0 || !guardDesktopMode(FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT)) {
        show(Surface::WINDOW);
        return;
    }
    // Caught before the switch: a signal just after it would otherwise leave
    // the desktop in the full-screen mode.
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
    // GLUT titles its game-mode window FREEGLUT, which a taskbar would show.
    glutSetWindowTitle("Kestrabel");
    introduceWindow();
    glutCloseFunc(endOnClose);
    // freeglut sizes the window to the whole desktop, of which the new mode
    // shows only the top-left corner.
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
    if (surface == Surface::GAME_MODE) {
        leaveGameModeSurface();
    }
}
