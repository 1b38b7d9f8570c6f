// SPDX-License-Identifier: MIT
#include "support/x_client.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <thread>

#include <gtest/gtest.h>

#include "support/wait.h"

// After GoogleTest, whose names Xlib's macros would break.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/xf86vmode.h>

namespace {

// Drives and inspects programs from the outside, over an X connection of the tests' own.
// openTestDisplay comes first, as it also installs the error handler that lets requests about
// vanished windows fail quietly. Windows are then found by title, sent input, resized or captured
// into an Image, which litBox and countLit measure. Functions that change something end in XSync,
// so the server has carried out the request on return, though the program under test may not have
// reacted yet; the waiting functions cover that. A FrameWatch carries the connection and its
// damage object between the frame functions.
bool isViewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    // The attributes are read only when the request succeeded, so a window that has vanished
    // counts as not viewable. IsViewable also demands that the ancestors are mapped, which a
    // mapped window inside an unmapped one fails.
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Searches depth first below the parent, which is itself not tested. The recursion matters under a
// window manager, which may put a program's window inside a frame. A window with the right title
// that is not viewable is passed over, but its children are still searched. Returns None when
// nothing matches or the parent has vanished.
Window searchTree(Display* display, Window parent, const std::string& title)
{
    Window root = None;
    Window parentOut = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) {
        return None;
    }
    Window found = None;
    // XQueryTree lists children from the bottom of the stack up, so of several siblings with the
    // same title the lowest one is found.
    for (unsigned int i = 0; i < count && found == None; ++i) {
        if (windowTitle(display, children[i]) == title && isViewable(display, children[i])) {
            found = children[i];
        } else {
            found = searchTree(display, children[i], title);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// XTest input takes the server's ordinary path, so the key goes to whichever window has the focus,
// unlike the events of sendKeys. The last argument is a delay in milliseconds, and CurrentTime is
// 0, meaning none.
void fakeKey(Display* display, KeySym key, bool down)
{
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
    XSync(display, False);
}

void fakeButton(Display* display, unsigned button, bool down)
{
    XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
    XSync(display, False);
}

// Windows of other processes can vanish between two requests about them.
int ignoreXError(Display* /*display*/, XErrorEvent* /*error*/)
{
    return 0;
}

} // namespace

// The box around the pixels that are not 0, with its edges inclusive and heights counted from the
// bottom row up. In an image 10 rows high, a single lit pixel at x 3 in row 2 gives left and right
// 3, bottom and top 7. An image without lit pixels returns the box as it was constructed.
Box litBox(const Image& image)
{
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) == 0) {
                continue;
            }
            const int up = image.height - 1 - y;
            if (box.empty()) {
                // The first lit pixel becomes the whole box, so the minimums and maximums below
                // start from a real position and not from the defaults.
                box = {x, x, up, up};
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = std::min(box.bottom, up);
            box.top = std::max(box.top, up);
        }
    }
    return box;
}

// Counts pixels with any bit set. In pictures from captureWindow the top byte stays 0, so black is
// exactly 0 and counts as unlit.
int countLit(const Image& image)
{
    int lit = 0;
    for (const std::uint32_t pixel : image.pixels) {
        lit += pixel != 0 ? 1 : 0;
    }
    return lit;
}

Display* openTestDisplay(const std::string& name)
{
    // Xlib's default handler ends the process on a protocol error. The replacement holds for the
    // whole process, not just for this connection, so failures show only in return values.
    XSetErrorHandler(ignoreXError);
    // A null name makes Xlib use the DISPLAY environment variable.
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    EXPECT_NE(display, nullptr) << "cannot open the test display";
    return display;
}

void closeTestDisplay(Display* display)
{
    XCloseDisplay(display);
}

// Reads WM_NAME, not _NET_WM_NAME, which windowManners reports. A window without a name, or one
// that has vanished, gives an empty string, so searching for an empty title matches unnamed
// windows.
std::string windowTitle(Display* display, Window window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

Window findWindow(Display* display, const std::string& title)
{
    return searchTree(display, DefaultRootWindow(display), title);
}

// Looks only at direct children of the root, so a window inside a window manager's frame is missed
// here although findWindow would reach it.
std::vector<Window> windowsTitled(Display* display, const std::string& title)
{
    std::vector<Window> titled;
    for (const Window window : topLevelWindows(display)) {
        if (windowTitle(display, window) == title) {
            titled.push_back(window);
        }
    }
    return titled;
}

// The viewable children of the root, in stacking order with the topmost last.
std::vector<Window> topLevelWindows(Display* display)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> viewable;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return viewable;
    }
    for (unsigned int i = 0; i < count; ++i) {
        if (isViewable(display, children[i])) {
            viewable.push_back(children[i]);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return viewable;
}

Window waitForWindow(Display* display, const std::string& title, int timeoutMs)
{
    Window window = None;
    // The lambda stores its latest search result, so a timeout leaves None here and a success
    // leaves the window found.
    waitUntil([&] { return (window = findWindow(display, title)) != None; }, timeoutMs);
    return window;
}

bool waitUntilGone(Display* display, const std::string& title, int timeoutMs)
{
    return waitUntil([&] { return findWindow(display, title) == None; }, timeoutMs);
}

// The focus must be on exactly this window; focus on one of its children does not count.
bool waitForFocus(Display* display, Window window, int timeoutMs)
{
    return waitUntil(
        [&] {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            return focus == window;
        },
        timeoutMs);
}

void focusWindow(Display* display, Window window)
{
    // The server refuses focus for a window that is not viewable, and ignoreXError swallows that
    // error, so a caller that depends on the focus should confirm it with waitForFocus. If the
    // window is later unmapped, the focus reverts to the root under the pointer.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

// Reads the window's pixels as 0x00RRGGBB, row by row from the top. The window has to be viewable,
// or XGetImage fails and an empty image comes back with a test failure recorded. Other windows
// lying over it can spoil the picture, since the server need not keep hidden contents.
Image captureWindow(Display* display, Window window)
{
    const Geometry geometry = windowGeometry(display, window);
    Image image;
    XImage* xImage = XGetImage(display, window, 0, 0, static_cast<unsigned>(geometry.width),
                               static_cast<unsigned>(geometry.height), AllPlanes, ZPixmap);
    if (xImage == nullptr) {
        ADD_FAILURE() << "XGetImage failed";
        return image;
    }
    image.width = geometry.width;
    image.height = geometry.height;
    image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
    // Scale each channel to 8 bits, whatever the visual's depth.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        unsigned shift = 0;
        while (((mask >> shift) & 1UL) == 0) {
            ++shift;
        }
        const unsigned long top = mask >> shift;
        // Adding half of the top value rounds to the nearest step. With a 5-bit red mask of 0xF800
        // the shift is 11 and the top value 31, so a channel value of 16 becomes (16 * 255 + 15) /
        // 31 = 132, and 31 becomes 255.
        return static_cast<std::uint32_t>((((pixel & mask) >> shift) * 255 + top / 2) / top);
    };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(xImage, x, y);
            image.pixels.push_back(channel(pixel, xImage->red_mask) << 16 | channel(pixel, xImage->green_mask) << 8 |
                                   channel(pixel, xImage->blue_mask));
        }
    }
    XDestroyImage(xImage);
    return image;
}

// The position is relative to the parent, so inside a window manager's frame it is not the
// position on the screen. The size leaves out the border.
Geometry windowGeometry(Display* display, Window window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    return {attributes.x, attributes.y, attributes.width, attributes.height};
}

void pressKey(Display* display, KeySym key)
{
    fakeKey(display, key, true);
}

void releaseKey(Display* display, KeySym key)
{
    fakeKey(display, key, false);
}

void tapKey(Display* display, KeySym key)
{
    pressKey(display, key);
    releaseKey(display, key);
}

// Queues all presses and releases and syncs once, so they reach the server close together. tapKey
// waits for the server after each half instead, which spreads the events out.
void tapKeys(Display* display, const std::vector<KeySym>& keys)
{
    for (const KeySym key : keys) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    }
    XSync(display, False);
}

namespace {

// The server assigns extension event numbers when it starts, so the type is computed from the base
// it reports. -1 means that there is no Damage extension.
int damageNotifyType(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    return XDamageQueryExtension(display, &eventBase, &errorBase) != 0 ? eventBase + XDamageNotify : -1;
}

// Takes one damage report off the queue, reading what the server has sent.
bool takeDamageReport(Display* display)
{
    XEvent event;
    return XCheckTypedEvent(display, damageNotifyType(display), &event) != 0;
}

} // namespace

// Begins reporting changes to the window's contents. Without the Damage extension the returned
// watch has no damage object, which the other frame functions check for or run into as an
// immediate false.
FrameWatch watchFrames(Display* display, Window window)
{
    FrameWatch watch;
    if (damageNotifyType(display) < 0) {
        ADD_FAILURE() << "the X server has no Damage extension";
        return watch;
    }
    watch.display = display;
    // With this level the server sends one report when the damage goes from empty to non-empty and
    // then stays silent, which is why forgetFrames has to empty it before another change can be
    // seen.
    watch.damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    // Drops what creating the damage object may itself have reported, so the first wait sees a
    // later change.
    forgetFrames(watch);
    return watch;
}

void stopWatchingFrames(FrameWatch& watch)
{
    if (watch.damage != 0) {
        XDamageDestroy(watch.display, watch.damage);
        XSync(watch.display, False);
    }
    // Clearing the watch makes a second stop harmless and turns later waits into an immediate
    // false.
    watch = {};
}

void forgetFrames(FrameWatch& watch)
{
    if (watch.damage == 0) {
        return;
    }
    // Once the server has emptied the damage, it reports the next change
    // anew, and only that one until it is emptied again. A report carries
    // the serial of the last request the server had read from us, so the
    // ones from before the emptying are told apart and dropped; a later
    // one, which may come before the sync's reply, is kept.
    const unsigned long emptied = NextRequest(watch.display);
    XDamageSubtract(watch.display, watch.damage, None, None);
    XSync(watch.display, False);
    XEvent report;
    bool reported = false;
    while (XCheckTypedEvent(watch.display, damageNotifyType(watch.display), &report)) {
        reported = true; // the last one taken is the latest
    }
    // If the emptying is request 120, a report with serial 119 describes old damage and is
    // dropped, while one with 120 or more came after it. That one goes back to the head of the
    // queue, where waitForFrame finds it.
    if (reported && report.xany.serial >= emptied) {
        XPutBackEvent(watch.display, &report);
    }
}

// Takes one report, either already queued or arriving before the deadline. The queue is checked
// before the clock, so a timeout of 0 still accepts a report that is waiting. It does not empty
// the damage, so a caller wanting a further frame calls forgetFrames in between.
bool waitForFrame(FrameWatch& watch, int timeoutMs)
{
    if (watch.damage == 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (takeDamageReport(watch.display)) {
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd connection{ConnectionNumber(watch.display), POLLIN, 0};
        // Sleeps until the server sends something, but for no more than 100 ms, after which the
        // queue and the deadline are looked at again. Events of other types wake the loop too and
        // stay queued for their own readers.
        poll(&connection, 1, static_cast<int>(std::min<long>(left, 100)));
    }
}

// Counts reports during the given time. Each round empties the damage and waits for the next
// change, so several drawing operations between two emptyings count as one. The wait gets only the
// time left, which keeps the whole count within the period.
int countFrames(FrameWatch& watch, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int frames = 0;
    for (;;) {
        forgetFrames(watch);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !waitForFrame(watch, static_cast<int>(left))) {
            return frames;
        }
        ++frames;
    }
}

// A frame already under way when the events were sent may have been drawn without them. The second
// one starts after the first has shown, so a program that reads its events before each frame has
// taken them in by then. Each frame gets the full timeout, so the call may last twice that long.
bool waitForFrameAfterEvents(FrameWatch& watch, int timeoutMs)
{
    for (int frame = 0; frame < 2; ++frame) {
        forgetFrames(watch);
        if (!waitForFrame(watch, timeoutMs)) {
            return false;
        }
    }
    return true;
}

void movePointer(Display* display, Window window, int x, int y)
{
    // With no source window the pointer moves unconditionally, and x and y count from the target
    // window's top-left corner.
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XSync(display, False);
}

void pressButton(Display* display, unsigned button)
{
    fakeButton(display, button, true);
}

void releaseButton(Display* display, unsigned button)
{
    fakeButton(display, button, false);
}

// Sends a press and a release straight to each window, whatever has the focus. Such events carry
// the send_event mark, by which a program can tell them from real input; pressKey and tapKey
// produce unmarked ones. All of them are queued before the single sync, so the windows get them in
// quick succession.
void sendKeys(Display* display, const std::vector<XWindow>& windows, KeySym key)
{
    for (const Window window : windows) {
        XEvent event{};
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.keycode = XKeysymToKeycode(display, key);
        event.xkey.same_screen = True;
        for (const int type : {KeyPress, KeyRelease}) {
            event.xkey.type = type;
            // Propagation is on, so if nobody selected key events on the window itself, the event
            // moves up to an ancestor where somebody did.
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
    }
    XSync(display, False);
}

void sendKey(Display* display, Window window, KeySym key)
{
    sendKeys(display, {window}, key);
}

// Holds the pointer for this connection, so that another client's attempt to grab it fails.
// Returns false when someone else already has it. The grab lasts until it is released or the
// display is closed, and grabKeyboard works the same way.
bool grabPointer(Display* display)
{
    const int grabbed = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    XSync(display, False);
    return grabbed == GrabSuccess;
}

bool grabKeyboard(Display* display)
{
    const int grabbed =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XSync(display, False);
    return grabbed == GrabSuccess;
}

// While the grab lasts the server handles no requests from other connections, so a program under
// test stalls at its next round trip. Release it through the same display, and wait for no other
// client in the meantime.
void grabServer(Display* display, bool grab)
{
    if (grab) {
        XGrabServer(display);
    } else {
        XUngrabServer(display);
    }
    XSync(display, False);
}

// Cuts the connection of whichever client created the window, and with it that client's other
// windows. Given a window manager's frame, it would hit the window manager.
void killClient(Display* display, Window window)
{
    XKillClient(display, window);
    XSync(display, False);
}

// Sends a message in the form used for WM_PROTOCOLS: the protocol's atom first, then a timestamp.
// With an empty event mask the server delivers it to the client that created the window, whatever
// events that client selected.
void sendClientMessage(Display* display, Window window, const char* type, const char* firstAtom)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, firstAtom, False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

// Asks the program to close its window, as a window manager's close button does, and leaves the
// answer to the program. destroyWindow removes the window without asking, and killClient ends the
// connection.
void sendDeleteWindow(Display* display, Window window)
{
    sendClientMessage(display, window, "WM_PROTOCOLS", "WM_DELETE_WINDOW");
}

void destroyWindow(Display* display, Window window)
{
    XDestroyWindow(display, window);
    XSync(display, False);
}

void takeFocusAway(Display* display)
{
    // With the focus on None the server discards keyboard input until a focus is set again.
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
}

// While this is on, other clients' attempts to map a top-level window arrive here as MapRequest
// events and the window stays unmapped until mapWindow is called; override-redirect windows are
// exempt. Only one client may hold this selection, so it has no effect beside a running window
// manager. Turning it off clears this connection's whole event mask on the root, including what
// pretendWindowManager selected.
void redirectMapRequests(Display* display, bool redirect)
{
    XSelectInput(display, DefaultRootWindow(display), redirect ? SubstructureRedirectMask : NoEventMask);
    XSync(display, False);
}

XWindow waitForMapRequest(Display* display, int timeoutMs)
{
    Window requested = None;
    waitUntil(
        [&] {
            XEvent event;
            // Drains the queue, so of several requests the latest is returned and the earlier ones
            // are lost.
            while (XCheckTypedEvent(display, MapRequest, &event) != 0) {
                requested = event.xmaprequest.window;
            }
            return requested != None;
        },
        timeoutMs);
    return requested;
}

void mapWindow(Display* display, XWindow window)
{
    XMapWindow(display, window);
    XSync(display, False);
}

// Makes programs believe that a window manager with the given abilities is running. The window
// returned is never mapped; it only serves as the proof of life that the hints refer to, and it
// lasts until it is destroyed or the display is closed.
XWindow pretendWindowManager(Display* display, const std::vector<const char*>& supported)
{
    const Window root = DefaultRootWindow(display);
    const Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    const Atom name = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // The check window has to name itself in the same property that the root gets. A program
    // compares the two to tell a live window manager from a leftover root property.
    XChangeProperty(display, check, name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    std::vector<Atom> hints;
    for (const char* hint : supported) {
        hints.push_back(XInternAtom(display, hint, False));
    }
    const Atom list = XInternAtom(display, "_NET_SUPPORTED", False);
    if (hints.empty()) {
        XDeleteProperty(display, root, list);
    } else {
        XChangeProperty(display, root, list, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(hints.data()), static_cast<int>(hints.size()));
    }
    // Requests to a window manager come as client messages to the root.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    // XSelectInput replaces the mask, so the present one is added back; otherwise a redirection
    // set up by redirectMapRequests would end here.
    XSelectInput(display, root, attributes.your_event_mask | SubstructureNotifyMask);
    // The root's reference is set last, so a program that notices it finds the check window and
    // the list of hints already in place. Its sync also sends off the requests above.
    setRootWindowReference(display, "_NET_SUPPORTING_WM_CHECK", check);
    return check;
}

// Returns the five data values of the first matching message, or an empty vector on timeout.
// Client messages of other types are taken off the queue and lost on the way, while matching ones
// after the first stay for the next call.
std::vector<long> waitForRootMessage(Display* display, const char* type, int timeoutMs)
{
    const Atom wanted = XInternAtom(display, type, False);
    std::vector<long> data;
    waitUntil(
        [&] {
            // A request names the window it is about, not the root.
            XEvent event;
            while (data.empty() && XCheckTypedEvent(display, ClientMessage, &event) != 0) {
                if (event.xclient.message_type == wanted) {
                    data.assign(event.xclient.data.l, event.xclient.data.l + 5);
                }
            }
            return !data.empty();
        },
        timeoutMs);
    return data;
}

// Points a property at a window, or deletes it when the window is None. In format 32 Xlib reads a
// whole long, which is what a window ID is in memory. Format 8 or 16 stores only its first one or
// two bytes, giving a property that holds no usable window ID.
void setWindowReference(Display* display, XWindow window, const char* property, XWindow named, int format)
{
    const Atom name = XInternAtom(display, property, False);
    if (named == None) {
        XDeleteProperty(display, window, name);
    } else {
        XChangeProperty(display, window, name, XA_WINDOW, format, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&named), 1);
    }
    XSync(display, False);
}

void setRootWindowReference(Display* display, const char* property, XWindow window, int format)
{
    setWindowReference(display, DefaultRootWindow(display), property, window, format);
}

void resizeWindow(Display* display, Window window, int width, int height)
{
    // Under a window manager this may become a request that it can change or refuse, so the size
    // need not be in effect on return. The same holds for the stacking in raiseWindow.
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

void raiseWindow(Display* display, Window window)
{
    XRaiseWindow(display, window);
    XSync(display, False);
}

void exposeWindow(Display* display, Window window)
{
    // A width and height of 0 reach to the window's far edges, so the whole window is cleared to
    // its background, if it has one, and an Expose event asks the program to draw it again.
    XClearArea(display, window, 0, 0, 0, 0, True);
    XSync(display, False);
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

std::string atomName(Display* display, Atom atom)
{
    char* name = XGetAtomName(display, atom);
    std::string text = name != nullptr ? name : "";
    XFree(name);
    return text;
}

// The raw bytes of a window property, or empty when it is not set.
std::vector<unsigned char> readProperty(Display* display, Window window, const char* property, int& format)
{
    Atom type = None;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1 << 16, False, AnyPropertyType,
                       &type, &format, &count, &remaining, &data);
    std::vector<unsigned char> bytes;
    if (data != nullptr) {
        // Xlib returns format 32 items as longs, which take 8 bytes each on 64-bit Linux although
        // the property holds 4. Counting 4 would cut the data in half.
        const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        bytes.assign(data, data + count * unit);
        XFree(data);
    }
    return bytes;
}

// The images of an _NET_WM_ICON property: width, height, then the pixels
// of each in turn; a truncated last one is left out.
std::vector<Image> icons(Display* display, Window window)
{
    int format = 0;
    const std::vector<unsigned char> bytes = readProperty(display, window, "_NET_WM_ICON", format);
    const auto* values = reinterpret_cast<const unsigned long*>(bytes.data());
    const std::size_t count = bytes.size() / sizeof(long);
    std::vector<Image> images;
    for (std::size_t at = 0; at + 2 <= count;) {
        Image image;
        image.width = static_cast<int>(values[at]);
        image.height = static_cast<int>(values[at + 1]);
        // A 16 by 16 icon at index 0 has its size in values 0 and 1 and its 256 pixels in 2 to
        // 257, so the next icon starts at 258.
        const std::size_t size = values[at] * values[at + 1];
        at += 2;
        // Comparing with what is left, and not adding the size to the position, keeps a huge size
        // from wrapping around the check.
        if (size > count - at) {
            break;
        }
        for (std::size_t i = 0; i < size; ++i) {
            // The low 32 bits of each long hold the pixel, with alpha in the top byte, unlike the
            // pictures from captureWindow.
            image.pixels.push_back(static_cast<std::uint32_t>(values[at + i]));
        }
        at += size;
        images.push_back(std::move(image));
    }
    return images;
}

} // namespace

// Gathers what the window tells a window manager about itself. A property that is missing leaves
// its field at the default, so a test sees the absence as a mismatch and not as an error.
WindowManners windowManners(Display* display, Window window)
{
    WindowManners manners;
    int format = 0;
    const std::vector<unsigned char> title = readProperty(display, window, "_NET_WM_NAME", format);
    manners.utf8Title.assign(title.begin(), title.end());
    const std::vector<unsigned char> type = readProperty(display, window, "_NET_WM_WINDOW_TYPE", format);
    // The property may list several types in order of preference; only the first is reported.
    if (type.size() >= sizeof(long)) {
        manners.windowType = atomName(display, static_cast<Atom>(*reinterpret_cast<const long*>(type.data())));
    }

    XClassHint classHint{};
    if (XGetClassHint(display, window, &classHint) != 0) {
        manners.instanceName = classHint.res_name;
        manners.className = classHint.res_class;
        XFree(classHint.res_name);
        XFree(classHint.res_class);
    }
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display, window, &hints, &supplied) != 0) {
        // The hints count only where their flag is set; without it the numbers mean nothing and
        // the field keeps its default.
        if ((hints.flags & PMinSize) != 0) {
            manners.minSize = {hints.min_width, hints.min_height};
        }
        if ((hints.flags & PMaxSize) != 0) {
            manners.maxSize = {hints.max_width, hints.max_height};
        }
    }
    Atom* protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
        const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        for (int i = 0; i < count; ++i) {
            manners.acceptsDelete = manners.acceptsDelete || protocols[i] == deleteWindow;
        }
        XFree(protocols);
    }
    const std::vector<unsigned char> pid = readProperty(display, window, "_NET_WM_PID", format);
    // Exactly one value is accepted; an absent or longer property leaves the default pid.
    if (pid.size() == sizeof(long)) {
        manners.pid = *reinterpret_cast<const long*>(pid.data());
    }
    const std::vector<unsigned char> machine = readProperty(display, window, "WM_CLIENT_MACHINE", format);
    manners.clientMachine.assign(machine.begin(), machine.end());
    manners.icons = icons(display, window);
    return manners;
}

// Sets the resources that Xlib reads when a program opens its display, so this has to happen
// before the program starts. A null pointer removes the property, while an empty string leaves an
// empty one.
void setRootResources(Display* display, const char* resources)
{
    const Window root = DefaultRootWindow(display);
    if (resources == nullptr) {
        XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
    } else {
        XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources), static_cast<int>(std::strlen(resources)));
    }
    XSync(display, False);
}

// The size of the mode being shown, which can be smaller than the root window. {-1, -1} means that
// the request failed.
std::pair<int, int> videoMode(Display* display)
{
    int dotClock = 0;
    XF86VidModeModeLine modeLine{};
    if (XF86VidModeGetModeLine(display, DefaultScreen(display), &dotClock, &modeLine) == 0) {
        return {-1, -1};
    }
    // Xlib allocates the private part only when its size is positive, and the caller has to free
    // it.
    if (modeLine.privsize > 0) {
        XFree(modeLine.c_private);
    }
    return {modeLine.hdisplay, modeLine.vdisplay};
}

// Failure gives 0, which a mode without flags gives too, so it cannot be told apart here.
unsigned videoModeFlags(Display* display)
{
    int dotClock = 0;
    XF86VidModeModeLine modeLine{};
    if (XF86VidModeGetModeLine(display, DefaultScreen(display), &dotClock, &modeLine) == 0) {
        return 0;
    }
    if (modeLine.privsize > 0) {
        XFree(modeLine.c_private);
    }
    return modeLine.flags;
}

// The root position shown at the screen's top-left corner; both values stay -1 when the request
// fails.
std::pair<int, int> viewport(Display* display)
{
    int x = -1;
    int y = -1;
    XF86VidModeGetViewPort(display, DefaultScreen(display), &x, &y);
    return {x, y};
}

void panViewport(Display* display, int x, int y)
{
    XF86VidModeSetViewPort(display, DefaultScreen(display), x, y);
    XSync(display, False);
}

// Switches to the first listed mode with this size. Flags other than 0 must match exactly, which
// picks between modes of equal size. If the server refuses one, the search goes on to the next
// match, and false means that none was taken.
bool switchVideoMode(Display* display, int width, int height, unsigned flags)
{
    const int screen = DefaultScreen(display);
    int count = 0;
    XF86VidModeModeInfo** modes = nullptr;
    if (XF86VidModeGetAllModeLines(display, screen, &count, &modes) == 0) {
        return false;
    }
    bool switched = false;
    for (int i = 0; i < count && !switched; ++i) {
        if (modes[i]->hdisplay == width && modes[i]->vdisplay == height && (flags == 0 || modes[i]->flags == flags)) {
            switched = XF86VidModeSwitchToMode(display, screen, modes[i]) != 0;
            // Brings the visible part back to the root's corner, which is where
            // captureVisibleScreen reads from.
            XF86VidModeSetViewPort(display, screen, 0, 0);
        }
    }
    XFree(modes);
    XSync(display, False);
    return switched;
}

// Copies the current mode's part of the root window, with the windows on it. If the root is 1024
// by 768 and the mode 800 by 600, the top-left 800 by 600 pixels are kept. The viewport must be at
// 0, 0 for this to be what the screen shows.
Image captureVisibleScreen(Display* display)
{
    const auto [width, height] = videoMode(display);
    Image screen = captureWindow(display, DefaultRootWindow(display));
    Image visible;
    visible.width = width;
    visible.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            visible.pixels.push_back(screen.at(x, y));
        }
    }
    return visible;
}

// The size of the first CRTC that shows a mode; those turned off are skipped. {-1, -1} means that
// none is on or that RandR gave no answer. The Current variant returns what the server already
// knows, without probing the outputs again.
std::pair<int, int> randrMode(Display* display)
{
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    std::pair<int, int> size{-1, -1};
    for (int i = 0; resources != nullptr && i < resources->ncrtc && size.first < 0; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (crtc != nullptr && crtc->mode != None) {
            size = {static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return size;
}

// Changes the mode of the first CRTC, keeping its outputs, and fits the screen to it. Nothing
// changes when no mode has this size or the CRTC drives no output. switchRandrMode reaches the
// same end through the older request, where the server resizes the screen itself.
bool setOutputMode(Display* display, int width, int height)
{
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (resources == nullptr || resources->ncrtc == 0) {
        XRRFreeScreenResources(resources);
        return false;
    }
    RRMode mode = None;
    for (int i = 0; i < resources->nmode && mode == None; ++i) {
        if (static_cast<int>(resources->modes[i].width) == width &&
            static_cast<int>(resources->modes[i].height) == height) {
            mode = resources->modes[i].id;
        }
    }
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[0]);
    bool set = mode != None && crtc != nullptr && crtc->noutput > 0;
    if (set) {
        // The screen takes the CRTC's size, as xrandr makes it: the CRTC
        // is turned off while the screen shrinks under it.
        const int mmWidth =
            DisplayWidthMM(display, DefaultScreen(display)) * width / DisplayWidth(display, DefaultScreen(display));
        const int mmHeight =
            DisplayHeightMM(display, DefaultScreen(display)) * height / DisplayHeight(display, DefaultScreen(display));
        // The grab hides the steps in between from other clients, which would otherwise see a
        // screen without an active CRTC.
        XGrabServer(display);
        // The server refuses a screen size that does not hold every active CRTC, so turning this
        // one off has to come before the resize, and the new mode after it.
        XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
        XRRSetScreenSize(display, root, width, height, mmWidth, mmHeight);
        set = XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0, mode, RR_Rotate_0,
                               crtc->outputs, crtc->noutput) == Success;
        XUngrabServer(display);
    }
    XRRFreeCrtcInfo(crtc);
    XRRFreeScreenResources(resources);
    XSync(display, False);
    return set;
}

bool setMonitors(Display* display, const std::vector<Monitor>& monitors)
{
    const Window root = DefaultRootWindow(display);
    int count = 0;
    XRRMonitorInfo* present = XRRGetMonitors(display, root, False, &count);
    for (int i = 0; i < count; ++i) {
        if (present[i].automatic == 0) {
            XRRDeleteMonitor(display, root, present[i].name);
        }
    }
    XRRFreeMonitors(present);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (resources == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const int outputs = i == 0 ? resources->noutput : 0;
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, outputs);
        const std::string name = "KESTRABEL-TEST-" + std::to_string(i);
        monitor->name = XInternAtom(display, name.c_str(), False);
        monitor->primary = monitors[i].primary ? True : False;
        monitor->x = monitors[i].x;
        monitor->y = monitors[i].y;
        monitor->width = monitors[i].width;
        monitor->height = monitors[i].height;
        // At 96 dots per inch.
        monitor->mwidth = monitors[i].width * 254 / 960;
        monitor->mheight = monitors[i].height * 254 / 960;
        std::copy(resources->outputs, resources->outputs + outputs, monitor->outputs);
        XRRSetMonitor(display, root, monitor);
        XRRFreeMonitors(monitor);
    }
    XRRFreeScreenResources(resources);
    XSync(display, False);
    present = XRRGetMonitors(display, root, False, &count);
    XRRFreeMonitors(present);
    return monitors.empty() ? count == 1 : count == static_cast<int>(monitors.size());
}

bool switchRandrMode(Display* display, int width, int height)
{
    const Window root = DefaultRootWindow(display);
    XRRScreenConfiguration* config = XRRGetScreenInfo(display, root);
    if (config == nullptr) {
        return false;
    }
    int count = 0;
    // The sizes belong to the configuration, so they are not freed separately and are valid only
    // until it is.
    const XRRScreenSize* sizes = XRRConfigSizes(config, &count);
    Rotation rotation = 0;
    XRRConfigCurrentConfiguration(config, &rotation);
    bool switched = false;
    for (int i = 0; i < count && !switched; ++i) {
        if (sizes[i].width == width && sizes[i].height == height) {
            // The request names a size by its index in the list and carries the configuration's
            // timestamp, so the server rejects it if the list has changed since. The rotation in
            // use is passed back unchanged.
            switched = XRRSetScreenConfig(display, config, root, i, rotation, CurrentTime) == Success;
        }
    }
    XRRFreeScreenConfigInfo(config);
    XSync(display, False);
    return switched;
}

// The server hands out major opcodes as it loads its extensions, so the number holds only for the
// server asked. -1 means that it lacks the extension.
int extensionOpcode(Display* display, const char* name)
{
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    return XQueryExtension(display, name, &opcode, &eventBase, &errorBase) != 0 ? opcode : -1;
}
