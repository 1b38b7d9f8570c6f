// SPDX-License-Identifier: MIT
#include "platform/x11/desktop_mode.h"

#include <X11/extensions/Xrandr.h>

#include "platform/x11/error_trap.h"
#include "platform/x11/randr.h"

namespace {

// The mode shown, its dot clock in kHz.
bool shownModeLine(Display* display, int screen, int& dotClock, XF86VidModeModeLine& line)
{
    if (XF86VidModeGetModeLine(display, screen, &dotClock, &line) == 0) {
        return false;
    }
    if (line.privsize > 0) {
        XFree(line.c_private);
    }
    return true;
}

bool sameTimings(const XF86VidModeModeInfo& mode, int dotClock, const XF86VidModeModeLine& line)
{
    return mode.dotclock == static_cast<unsigned>(dotClock) && mode.hdisplay == line.hdisplay &&
           mode.hsyncstart == line.hsyncstart && mode.hsyncend == line.hsyncend && mode.htotal == line.htotal &&
           mode.hskew == line.hskew && mode.vdisplay == line.vdisplay && mode.vsyncstart == line.vsyncstart &&
           mode.vsyncend == line.vsyncend && mode.vtotal == line.vtotal && mode.flags == line.flags;
}

// Searched by timings: the list starts with the mode shown only after some
// kinds of switch.
bool findMode(Display* display, int screen, int dotClock, const XF86VidModeModeLine& line, XF86VidModeModeInfo& found)
{
    int count = 0;
    XF86VidModeModeInfo** modes = nullptr;
    if (XF86VidModeGetAllModeLines(display, screen, &count, &modes) == 0) {
        return false;
    }
    bool matched = false;
    for (int i = 0; i < count && !matched; ++i) {
        matched = sameTimings(*modes[i], dotClock, line);
        if (matched) {
            found = *modes[i];
        }
    }
    XFree(modes);
    return matched;
}

// The timings of the first CRTC in use.
bool randrModeLine(Display* display, int screen, int& dotClock, XF86VidModeModeLine& line)
{
    if (!randrAtLeast(display, 1, 2)) { // CRTCs came with 1.2
        return false;
    }
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, RootWindow(display, screen));
    bool found = false;
    for (int i = 0; resources != nullptr && i < resources->ncrtc && !found; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        for (int m = 0; crtc != nullptr && crtc->mode != None && m < resources->nmode && !found; ++m) {
            const XRRModeInfo& mode = resources->modes[m];
            found = mode.id == crtc->mode;
            if (found) {
                dotClock = static_cast<int>(mode.dotClock / 1000);
                line.hdisplay = static_cast<unsigned short>(mode.width);
                line.hsyncstart = static_cast<unsigned short>(mode.hSyncStart);
                line.hsyncend = static_cast<unsigned short>(mode.hSyncEnd);
                line.htotal = static_cast<unsigned short>(mode.hTotal);
                line.hskew = static_cast<unsigned short>(mode.hSkew);
                line.vdisplay = static_cast<unsigned short>(mode.height);
                line.vsyncstart = static_cast<unsigned short>(mode.vSyncStart);
                line.vsyncend = static_cast<unsigned short>(mode.vSyncEnd);
                line.vtotal = static_cast<unsigned short>(mode.vTotal);
                // RandR's sync and scan flags have XFree86-VidMode's values.
                line.flags = static_cast<unsigned>(mode.modeFlags);
            }
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return found;
}

bool fitsTheScreen(Display* display, int screen, int width, int height)
{
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, RootWindow(display, screen), &root, &x, &y, &screenWidth, &screenHeight, &border, &depth);
    return width <= static_cast<int>(screenWidth) && height <= static_cast<int>(screenHeight);
}

} // namespace

bool noteDesktopMode(Display* display, int screen, XF86VidModeModeInfo& desktop)
{
    int dotClock = 0;
    XF86VidModeModeLine line{};
    if (!shownModeLine(display, screen, dotClock, line)) {
        return false;
    }
    if (!fitsTheScreen(display, screen, line.hdisplay, line.vdisplay) &&
        !randrModeLine(display, screen, dotClock, line)) {
        return false;
    }
    return findMode(display, screen, dotClock, line, desktop);
}

bool giveDesktopModeBack(Display* display, int screen, const XF86VidModeModeInfo& desktop, int width, int height)
{
    ErrorTrap trap(display);
    int dotClock = 0;
    XF86VidModeModeLine shown{};
    // A failed read (BadAlloc, which Xlib hands to no handler) tells nothing
    // of the mode shown.
    const bool read = shownModeLine(display, screen, dotClock, shown);
    if (read && shown.hdisplay == width && shown.vdisplay == height &&
        (desktop.hdisplay != width || desktop.vdisplay != height)) {
        XF86VidModeSwitchToMode(display, screen, const_cast<XF86VidModeModeInfo*>(&desktop));
        XF86VidModeSetViewPort(display, screen, 0, 0);
    }
    return trap.end() == Success && read;
}
