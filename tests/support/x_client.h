// SPDX-License-Identifier: MIT
// What the tests do to and read from an X server as a user would: find
// windows, read their pixels, press keys and buttons through XTest.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <X11/keysym.h>

// Xlib's own header defines macros (None, Bool, Status) that break
// GoogleTest, so the tests see its types under these names only.
struct _XDisplay;
using XDisplay = _XDisplay;
using XWindow = unsigned long;
using XKeySym = unsigned long;

// An RGB picture, rows from the top, 0xRRGGBB per pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Bounding box of the lit pixels, with y counted up from the bottom row.
struct Box {
    int left = -1, right = -1, bottom = -1, top = -1;
    bool empty() const { return left < 0; }
};

constexpr std::uint32_t WHITE = 0xFFFFFF;

Box litBox(const Image& image);
int countLit(const Image& image);

// Opens the named display, or DISPLAY's, failing the test when it cannot;
// closed by closeTestDisplay.
XDisplay* openTestDisplay(const std::string& name = "");
void closeTestDisplay(XDisplay* display);

// The viewable window whose WM_NAME is title, or 0.
XWindow findWindow(XDisplay* display, const std::string& title);

// The viewable children of the root window.
std::vector<XWindow> topLevelWindows(XDisplay* display);

// Those of them whose WM_NAME is title.
std::vector<XWindow> windowsTitled(XDisplay* display, const std::string& title);

// Waits up to timeoutMs for findWindow to succeed.
XWindow waitForWindow(XDisplay* display, const std::string& title, int timeoutMs = 10000);

// Waits up to timeoutMs until no viewable window has that title.
bool waitUntilGone(XDisplay* display, const std::string& title, int timeoutMs = 5000);

// Waits up to timeoutMs until window has the input focus.
bool waitForFocus(XDisplay* display, XWindow window, int timeoutMs = 5000);

// Resizes the window, as a window manager would, and waits for the server.
void resizeWindow(XDisplay* display, XWindow window, int width, int height);

// Puts the window above its siblings and waits for the server.
void raiseWindow(XDisplay* display, XWindow window);

// Gives the window the keyboard focus, as no window manager runs.
void focusWindow(XDisplay* display, XWindow window);

// The window's pixels as the X server holds them.
Image captureWindow(XDisplay* display, XWindow window);

// Where the window lies on its parent and how large it is.
struct Geometry {
    int x, y, width, height;
};
Geometry windowGeometry(XDisplay* display, XWindow window);

std::string windowTitle(XDisplay* display, XWindow window);

// What a window tells the window manager about itself.
struct WindowManners {
    std::string utf8Title;    // _NET_WM_NAME
    std::string windowType;   // first atom of _NET_WM_WINDOW_TYPE
    std::string instanceName; // WM_CLASS
    std::string className;
    std::pair<int, int> minSize{-1, -1}; // WM_NORMAL_HINTS
    std::pair<int, int> maxSize{-1, -1};
    bool acceptsDelete = false; // WM_DELETE_WINDOW in WM_PROTOCOLS
    long pid = -1;              // _NET_WM_PID
    std::string clientMachine;  // WM_CLIENT_MACHINE
    std::vector<Image> icons;   // _NET_WM_ICON, pixels 0xAARRGGBB
};
WindowManners windowManners(XDisplay* display, XWindow window);

// The width and height of the video mode the screen shows now.
std::pair<int, int> videoMode(XDisplay* display);

// The flags of that mode (sync polarities and the like, as xf86vmode.h
// names them).
unsigned videoModeFlags(XDisplay* display);

// Switches the screen to its video mode of that size, the first of them
// or the one with those flags, as a user's settings tool would; returns
// whether it could.
bool switchVideoMode(XDisplay* display, int width, int height, unsigned flags = 0);

// Where the video mode's view of a larger screen lies, from its top-left,
// and moving it there.
std::pair<int, int> viewport(XDisplay* display);
void panViewport(XDisplay* display, int x, int y);

// The same through XRandR, with which Wine switches modes and which
// XFree86-VidMode does not see. Reads the mode without probing the outputs,
// which would reset the dummy driver's mode.
std::pair<int, int> randrMode(XDisplay* display);
bool switchRandrMode(XDisplay* display, int width, int height);

// Sets the first output's mode through RandR 1.2, with the screen at its
// size, as a desktop's display settings do (xrandr --output O --mode M).
// XFree86-VidMode may go on reporting the mode before.
bool setOutputMode(XDisplay* display, int width, int height);

// A part of the screen that RandR names a monitor, as a desktop split over
// several shows them.
struct Monitor {
    int x, y, width, height;
    bool primary;
};

// Splits the screen into these monitors, the first holding the screen's
// outputs, in place of those that the server makes of its outputs; with
// none, it is one monitor again. The server lists them in this order, the
// primary one first. Returns whether it could.
bool setMonitors(XDisplay* display, const std::vector<Monitor>& monitors);

// The part of the screen that the video mode shows, from its top-left.
Image captureVisibleScreen(XDisplay* display);

// Sets the root window's RESOURCE_MANAGER text, or deletes it for null.
void setRootResources(XDisplay* display, const char* resources);

// Key and pointer events through XTest, synced with the server.
void pressKey(XDisplay* display, XKeySym key);
void releaseKey(XDisplay* display, XKeySym key);
void tapKey(XDisplay* display, XKeySym key);
void movePointer(XDisplay* display, XWindow window, int x, int y);
void pressButton(XDisplay* display, unsigned button = 1);
void releaseButton(XDisplay* display, unsigned button = 1);

// Several keys tapped in turn, sent together and synced once: the X server
// hands them to the focused client in one go.
void tapKeys(XDisplay* display, const std::vector<XKeySym>& keys);

// The frames that a program draws into a window, as the X server reports
// them (the Damage extension). The server reports a frame once it has put
// it into the window, so a picture read after the report shows that frame
// or a later one.
struct FrameWatch {
    XDisplay* display = nullptr;
    unsigned long damage = 0; // 0 when not watching
};
FrameWatch watchFrames(XDisplay* display, XWindow window);
void stopWatchingFrames(FrameWatch& watch);

// Forgets the frames reported so far.
void forgetFrames(FrameWatch& watch);

// Waits up to timeoutMs for a frame drawn since the last forgetFrames.
bool waitForFrame(FrameWatch& watch, int timeoutMs = 10000);

// Counts the frames reported within the next ms milliseconds; frames drawn
// close together may count as one.
int countFrames(FrameWatch& watch, int ms);

// Waits for two frames in turn, each drawn after the wait for it began. A
// program whose swaps wait for the server, as Mesa's do here, began the
// turn of its loop that drew the second after the first had reached the
// server, so it had read every event that the server had sent it before
// the call.
bool waitForFrameAfterEvents(FrameWatch& watch, int timeoutMs = 10000);

// Sends the window a key press and release as events of its own
// (XSendEvent), which reach it even while another client grabs the keyboard.
void sendKey(XDisplay* display, XWindow window, XKeySym key);

// The same to each of the windows, sent in one go: their clients get them
// at the same moment.
void sendKeys(XDisplay* display, const std::vector<XWindow>& windows, XKeySym key);

// Holds the pointer grabbed until the connection closes, as an open menu
// does; returns whether it could.
bool grabPointer(XDisplay* display);
bool grabKeyboard(XDisplay* display);

// Grabs the whole server, so that no other client's request is served
// until it is let go again, or lets it go.
void grabServer(XDisplay* display, bool grab);

// Closes the connection of the client that made the window, as xkill does.
void killClient(XDisplay* display, XWindow window);

// Asks the window to close as a window manager's close button would.
void sendDeleteWindow(XDisplay* display, XWindow window);

// Sends the window a ClientMessage of that type, with format 32 and the
// named atom as its first item.
void sendClientMessage(XDisplay* display, XWindow window, const char* type, const char* firstAtom);

// What other clients can do to a window or to the screen.
void destroyWindow(XDisplay* display, XWindow window);
void takeFocusAway(XDisplay* display); // the focus to no window at all
// Takes the window manager's part on the root window, or gives it back:
// while redirected, windows map only when this client maps them.
void redirectMapRequests(XDisplay* display, bool redirect);
// While redirected: waits up to timeoutMs for a window's map request and
// returns that window, or 0; mapWindow grants it.
XWindow waitForMapRequest(XDisplay* display, int timeoutMs = 10000);
void mapWindow(XDisplay* display, XWindow window);
// Sets a window's property naming a window, or deletes it for 0; the same
// on the root window. A format other than 32 makes a malformed one, of a
// single item of that many bits.
void setWindowReference(XDisplay* display, XWindow window, const char* property, XWindow named, int format = 32);
void setRootWindowReference(XDisplay* display, const char* property, XWindow window, int format = 32);
// Names a new window of this client as the window manager's check window,
// as a window manager would that supports the named hints (_NET_SUPPORTED)
// and nothing else, listening to the requests sent to it; returns it.
XWindow pretendWindowManager(XDisplay* display, const std::vector<const char*>& supported = {});
// After pretendWindowManager: waits up to timeoutMs for a request of the
// type sent to the root window, and returns its five data items; empty
// when none came.
std::vector<long> waitForRootMessage(XDisplay* display, const char* type, int timeoutMs = 5000);

// Makes the server send the whole window an Expose, so GLUT redraws it.
// GLUT's windows have no background, so the server itself paints nothing.
void exposeWindow(XDisplay* display, XWindow window);

void sleepMs(int ms);

// The major opcode of the server's extension of that name, or -1.
int extensionOpcode(XDisplay* display, const char* name);
