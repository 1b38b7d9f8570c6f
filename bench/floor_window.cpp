// SPDX-License-Identifier: MIT
// The floors that the question box's start-up is measured against: a bare
// Xlib program that maps a plain window the box's size and, with --text,
// one that opens an Xft font first, as the box does, and draws one line of
// antialiased text in it. The window's title is the last argument. It runs
// until it is killed.
#include <cstring>

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

int main(int argc, char** argv)
{
    const bool withText = argc > 2 && std::strcmp(argv[1], "--text") == 0;
    const char* title = argc > 1 ? argv[argc - 1] : "floor";
    const char* const line = "Click Yes to go to full screen (Recommended)";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    const int screen = DefaultScreen(display);
    XftFont* font = withText ? XftFontOpenName(display, screen, "sans-serif:pixelsize=13.33") : nullptr;
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 377, 108, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, title);
    XSelectInput(display, window, ExposureMask);
    XftDraw* draw = nullptr;
    XftColor black{};
    if (font != nullptr) {
        draw = XftDrawCreate(display, window, DefaultVisual(display, screen), DefaultColormap(display, screen));
        const XRenderColor opaqueBlack{0, 0, 0, 0xFFFF};
        XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen), &opaqueBlack,
                           &black);
    }
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && draw != nullptr) {
            XftDrawStringUtf8(draw, &black, font, 60, 40, reinterpret_cast<const FcChar8*>(line),
                              static_cast<int>(std::strlen(line)));
        }
    }
}
