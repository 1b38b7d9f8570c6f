// SPDX-License-Identifier: MIT
#include "start_watch.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace {

struct Frame {
    Clock::time_point time;
    int width = 0, height = 0;
};

struct WatchedWindow {
    std::string title; // read when it is mapped
    std::optional<Clock::time_point> mapped, focused;
    bool destroyed = false;
    int width = 0, height = 0;
    Damage damage = None; // the one that reports its frames
    std::vector<Frame> frames;
};

} // namespace

struct StartWatch {
    Display* display = nullptr;
    int damageEvent = 0;
    std::map<Window, WatchedWindow> windows;
    // A moment on both clocks, to put the server's times on this one.
    Time serverEpoch = 0;
    Clock::time_point clockEpoch;
};

namespace {

// Takes a moment on both clocks: the server's time of a change to a window
// of the watch's own, and the middle of the round trip that made it. The
// server counts milliseconds, so its times are read to the millisecond.
void readServerClock(StartWatch* watch)
{
    Display* display = watch->display;
    const Window clockWindow =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    XSelectInput(display, clockWindow, PropertyChangeMask);
    XSync(display, False);
    const auto before = Clock::now();
    XChangeProperty(display, clockWindow, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, clockWindow, PropertyChangeMask, &event);
    const auto after = Clock::now();
    watch->serverEpoch = event.xproperty.time;
    watch->clockEpoch = before + (after - before) / 2;
    XDestroyWindow(display, clockWindow);
}

// The server's time on this process's clock; its 32 bits wrap after 49
// days, so it is taken as the nearest such time to the epoch.
Clock::time_point onOurClock(const StartWatch* watch, Time serverTime)
{
    const auto sinceEpoch = static_cast<std::int32_t>(static_cast<std::uint32_t>(serverTime - watch->serverEpoch));
    return watch->clockEpoch + std::chrono::milliseconds(sinceEpoch);
}

void handle(StartWatch* watch, const XEvent& event, Clock::time_point now)
{
    const Window root = DefaultRootWindow(watch->display);
    switch (event.type) {
    case CreateNotify:
        if (event.xcreatewindow.parent == root) {
            const Window window = event.xcreatewindow.window;
            // A window destroyed before may have had the same number, as
            // the server gives an ended client's numbers to the next.
            WatchedWindow& watched = watch->windows[window] = WatchedWindow{};
            watched.width = event.xcreatewindow.width;
            watched.height = event.xcreatewindow.height;
            XSelectInput(watch->display, window, FocusChangeMask | StructureNotifyMask);
            // Every damaged area is reported, so each frame is seen.
            watched.damage = XDamageCreate(watch->display, window, XDamageReportRawRectangles);
        }
        return;
    case MapNotify:
        if (event.xmap.event == root && watch->windows.count(event.xmap.window) != 0) {
            WatchedWindow& watched = watch->windows[event.xmap.window];
            watched.mapped = now;
            char* name = nullptr;
            if (XFetchName(watch->display, event.xmap.window, &name) != 0 && name != nullptr) {
                watched.title = name;
                XFree(name);
            }
        }
        return;
    case DestroyNotify:
        if (watch->windows.count(event.xdestroywindow.window) != 0) {
            watch->windows[event.xdestroywindow.window].destroyed = true;
        }
        return;
    case ConfigureNotify:
        if (event.xconfigure.event == event.xconfigure.window && watch->windows.count(event.xconfigure.window) != 0) {
            WatchedWindow& watched = watch->windows[event.xconfigure.window];
            watched.width = event.xconfigure.width;
            watched.height = event.xconfigure.height;
        }
        return;
    case FocusIn:
        if (watch->windows.count(event.xfocus.window) != 0 && !watch->windows[event.xfocus.window].focused) {
            watch->windows[event.xfocus.window].focused = now;
        }
        return;
    default:
        if (event.type == watch->damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const auto found = watch->windows.find(damage.drawable);
            if (found != watch->windows.end() && damage.damage != found->second.damage) {
                // Made for a window read of late, when the next window with
                // its number was already there: it would count each frame
                // of that one twice.
                XDamageDestroy(watch->display, damage.damage);
                return;
            }
            // A swap puts one image, reported as one rectangle, stamped
            // when the server drew it however late the watch reads it.
            if (found != watch->windows.end() && damage.more == False) {
                found->second.frames.push_back(
                    {onOurClock(watch, damage.timestamp), found->second.width, found->second.height});
            }
        }
    }
}

// Reads the events that have come, then waits until more come or the
// deadline passes.
void pump(StartWatch* watch, Clock::time_point deadline)
{
    while (XPending(watch->display) > 0) {
        XEvent event;
        XNextEvent(watch->display, &event);
        handle(watch, event, Clock::now());
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left > 0) {
        pollfd connection{ConnectionNumber(watch->display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::min<long long>(left, 1)));
    }
}

// Waits until found returns a time, or the timeout passes.
template <typename Found> std::optional<Clock::time_point> waitFor(StartWatch* watch, int timeoutMs, Found found)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pump(watch, deadline);
        if (const std::optional<Clock::time_point> time = found()) {
            return time;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
    }
}

} // namespace

StartWatch* startWatching(const std::string& displayName)
{
    auto* watch = new StartWatch;
    watch->display = openTestDisplay(displayName);
    int damageError = 0;
    XDamageQueryExtension(watch->display, &watch->damageEvent, &damageError);
    readServerClock(watch);
    XSelectInput(watch->display, DefaultRootWindow(watch->display), SubstructureNotifyMask);
    XSync(watch->display, False);
    return watch;
}

void stopWatching(StartWatch* watch)
{
    waitFor(watch, 10000, [&]() -> std::optional<Clock::time_point> {
        for (const auto& [window, watched] : watch->windows) {
            if (!watched.destroyed) {
                return std::nullopt;
            }
        }
        return Clock::now();
    });
    closeTestDisplay(watch->display);
    delete watch;
}

std::optional<Clock::time_point> whenShown(StartWatch* watch, const std::string& title, bool withFocus, int timeoutMs)
{
    return waitFor(watch, timeoutMs, [&]() -> std::optional<Clock::time_point> {
        for (auto& [window, watched] : watch->windows) {
            if (!watched.mapped || watched.title != title) {
                continue;
            }
            if (!withFocus) {
                return watched.mapped;
            }
            if (!watched.focused) {
                // The focus may have moved before this watch listened for
                // its events.
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(watch->display, &focus, &revert);
                if (focus == window) {
                    watched.focused = Clock::now();
                }
            }
            if (watched.focused) {
                return std::max(*watched.mapped, *watched.focused);
            }
        }
        return std::nullopt;
    });
}

namespace {

// The times of the frames of the given size (any for 0 x 0) that the window
// titled title received after the time given, of those read so far. The
// title is known once the window is mapped; its frames may have come in
// before that was read.
std::vector<Clock::time_point> framesOf(const StartWatch* watch, const std::string& title, Clock::time_point after,
                                        int width, int height)
{
    std::vector<Clock::time_point> times;
    for (const auto& [window, watched] : watch->windows) {
        if (!watched.mapped || watched.title != title) {
            continue;
        }
        for (const Frame& frame : watched.frames) {
            if (frame.time >= after && (width == 0 || (frame.width == width && frame.height == height))) {
                times.push_back(frame.time);
            }
        }
    }
    return times;
}

} // namespace

std::optional<Clock::time_point> whenDrawn(StartWatch* watch, const std::string& title, Clock::time_point after,
                                           int width, int height, int timeoutMs)
{
    return waitFor(watch, timeoutMs, [&]() -> std::optional<Clock::time_point> {
        const std::vector<Clock::time_point> frames = framesOf(watch, title, after, width, height);
        if (frames.empty()) {
            return std::nullopt;
        }
        return *std::min_element(frames.begin(), frames.end());
    });
}

std::vector<Clock::time_point> framesSince(StartWatch* watch, const std::string& title, Clock::time_point after)
{
    return framesOf(watch, title, after, 0, 0);
}

void catchUp(StartWatch* watch)
{
    pump(watch, Clock::now());
}

void keepWatching(StartWatch* watch, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
        pump(watch, deadline);
    }
}
