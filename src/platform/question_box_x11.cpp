// SPDX-License-Identifier: MIT
// The yes/no question as a small X11 dialog drawn with Xlib and Xft.
//
// It reads Xft.dpi and scales to it, fits itself on the primary monitor,
// behaves as window managers expect of a dialog, and takes the focus.
//
// Yes has the focus at first. Enter answers the focused button, Y answers
// Yes, N and Esc answer No, Tab and the arrow keys move the focus and Space
// presses the focused button. Keys act on release, and only when their press
// reached the box, so a key still held from starting the program is ignored.
// A click counts when pressed and released over the same button.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include "platform/question_box_x11.h"
#include "platform/window_identity_x11.h"
#include "platform/window_manager_x11.h"

namespace {

enum Button { YES, NO, BUTTON_COUNT, NO_BUTTON = BUTTON_COUNT };

const char* const BUTTON_LABELS[BUTTON_COUNT] = {"Yes", "No"};

enum Colour {
    BACKGROUND,
    TEXT,
    BUTTON_FACE,
    BUTTON_HOVER,
    BUTTON_PRESSED,
    BUTTON_BORDER,
    FOCUS_BORDER,
    ICON,
    ICON_MARK,
    COLOUR_COUNT
};

// Each colour as 0xRRGGBB, in the order of Colour.
constexpr unsigned long COLOUR_RGB[COLOUR_COUNT] = {0xF0F0F0, 0x1E1E1E, 0xE1E1E1, 0xE5F1FB, 0xCCE4F7,
                                                    0xADADAD, 0x0078D7, 0x1E64C8, 0xFFFFFF};

struct Rect {
    int x, y, width, height;

    [[nodiscard]] bool contains(int px, int py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// Everything the box holds while it is shown; closeBox frees what was made.
struct QuestionBox {
    Display* display = nullptr;
    int screen = 0;
    Window window = None;
    Pixmap canvas = None; // drawn off screen, copied on expose
    GC gc = nullptr;
    XftDraw* draw = nullptr;
    XftFont* textFont = nullptr;
    XftFont* iconFont = nullptr;
    XFontStruct* coreFont = nullptr;  // used when no Xft font opens
    XftColor colours[COLOUR_COUNT]{}; // allocated once; .pixel serves the GC too
    bool coloursAllocated = false;
    double scale = 1.0; // Xft.dpi / 96

    const char* text = nullptr;
    Rect icon{};
    int textX = 0, textBaseline = 0;
    Rect buttons[BUTTON_COUNT]{};
    int width = 0, height = 0;

    Rect monitor{}; // the area of the monitor it is centred on
    Atom deleteWindow = None;
    Button focus = YES;
    Button hover = NO_BUTTON;
    Button mouseDown = NO_BUTTON; // button under the pointer when it was pressed
    unsigned int heldKey = 0;     // keycode whose press the box has seen
    bool spaceHeld = false;       // that key is Space, which shows its button pressed
    bool answered = false;
    bool yes = false;
};

int scaled(const QuestionBox& box, int pixels)
{
    return static_cast<int>(std::lround(pixels * box.scale));
}

// Reads the Xft.dpi resource, which desktops set for high-density screens.
double readDpiScale(Display* display)
{
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) {
        return 1.0;
    }
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0.0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr) {
        dpi = std::strtod(value.addr, nullptr);
    }
    XrmDestroyDatabase(database);
    return dpi > 0.0 ? std::clamp(dpi / 96.0, 0.5, 4.0) : 1.0;
}

// Opens an Xft font, but only one that fontconfig really found.
XftFont* openXftFont(Display* display, int screen, const char* name)
{
    XftFont* font = XftFontOpenName(display, screen, name);
    FcChar8* family = nullptr;
    if (font != nullptr && FcPatternGetString(font->pattern, FC_FAMILY, 0, &family) != FcResultMatch) {
        XftFontClose(display, font);
        font = nullptr;
    }
    return font;
}

void allocateColours(QuestionBox& box)
{
    Visual* visual = DefaultVisual(box.display, box.screen);
    const Colormap colormap = DefaultColormap(box.display, box.screen);
    for (int i = 0; i < COLOUR_COUNT; ++i) {
        const unsigned long rgb = COLOUR_RGB[i];
        const XRenderColor wanted{static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101),
                                  static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101),
                                  static_cast<unsigned short>((rgb & 0xFF) * 0x101), 0xFFFF};
        XftColorAllocValue(box.display, visual, colormap, &wanted, &box.colours[i]);
    }
    box.coloursAllocated = true;
}

// Opens the fonts at the box's scale: sized in pixels, so that they follow
// the clamped scale, not the raw Xft.dpi, as the layout does.
void openFonts(QuestionBox& box)
{
    for (XftFont** font : {&box.textFont, &box.iconFont}) {
        if (*font != nullptr) {
            XftFontClose(box.display, *font);
            *font = nullptr;
        }
    }
    char name[64];
    // 10 and 18 points at 96 dots per inch.
    std::snprintf(name, sizeof name, "sans-serif:pixelsize=%.2f", 10.0 * 96.0 / 72.0 * box.scale);
    box.textFont = openXftFont(box.display, box.screen, name);
    if (box.textFont != nullptr) {
        // The mark's font is the text's face at its own size, emboldened:
        // fontconfig need not search its fonts a second time.
        FcPattern* mark = FcPatternDuplicate(box.textFont->pattern);
        FcPatternDel(mark, FC_PIXEL_SIZE);
        FcPatternAddDouble(mark, FC_PIXEL_SIZE, 18.0 * 96.0 / 72.0 * box.scale);
        FcPatternDel(mark, FC_EMBOLDEN);
        FcPatternAddBool(mark, FC_EMBOLDEN, FcTrue);
        box.iconFont = XftFontOpenPattern(box.display, mark); // owns mark once open
        if (box.iconFont == nullptr) {
            FcPatternDestroy(mark);
        }
    }
    if ((box.textFont == nullptr || box.iconFont == nullptr) && box.coreFont == nullptr) {
        box.coreFont = XLoadQueryFont(box.display, "fixed");
    }
}

// Interns every atom that the box and the window manager and identity code
// it calls name, in one round trip instead of one each: Xlib keeps them, so
// each XInternAtom of one of them is then answered without the server.
void internAtoms(Display* display)
{
    const char* const names[] = {"_NET_WM_NAME",        "UTF8_STRING",
                                 "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG",
                                 "_NET_WM_PID",         "_NET_WM_ICON",
                                 "WM_PROTOCOLS",        "WM_DELETE_WINDOW",
                                 "_NET_WM_USER_TIME",   "_NET_SUPPORTING_WM_CHECK",
                                 "_NET_SUPPORTED",      "_NET_ACTIVE_WINDOW"};
    Atom atoms[std::size(names)];
    XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
}

bool openBox(QuestionBox& box, const char* displayName)
{
    box.display = XOpenDisplay(displayName);
    if (box.display == nullptr) {
        return false;
    }
    box.screen = DefaultScreen(box.display);
    internAtoms(box.display);
    box.scale = readDpiScale(box.display);
    openFonts(box);
    allocateColours(box);
    return box.textFont != nullptr || box.coreFont != nullptr;
}

int textWidth(const QuestionBox& box, XftFont* font, const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    if (font != nullptr) {
        XGlyphInfo extents{};
        XftTextExtentsUtf8(box.display, font, reinterpret_cast<const FcChar8*>(text), length, &extents);
        return extents.xOff;
    }
    return XTextWidth(box.coreFont, text, length);
}

int lineHeight(const QuestionBox& box, XftFont* font)
{
    return font != nullptr ? font->ascent + font->descent : box.coreFont->ascent + box.coreFont->descent;
}

int ascent(const QuestionBox& box, XftFont* font)
{
    return font != nullptr ? font->ascent : box.coreFont->ascent;
}

// Icon at the left, the text beside it, the buttons at the bottom right.
void layOut(QuestionBox& box, const char* text)
{
    box.text = text;
    const int padding = scaled(box, 16);
    const int iconSize = scaled(box, 32);
    const int textHeight = lineHeight(box, box.textFont);
    const int topHeight = std::max(iconSize, textHeight);

    box.icon = {padding, padding, iconSize, iconSize};
    box.textX = padding + iconSize + scaled(box, 12);
    box.textBaseline = padding + (topHeight - textHeight) / 2 + ascent(box, box.textFont);

    int buttonWidth = scaled(box, 80);
    for (const char* label : BUTTON_LABELS) {
        buttonWidth = std::max(buttonWidth, textWidth(box, box.textFont, label) + scaled(box, 24));
    }
    const int buttonHeight = std::max(scaled(box, 28), textHeight + scaled(box, 10));
    const int gap = scaled(box, 8);

    box.width = std::max(box.textX + textWidth(box, box.textFont, text) + padding,
                         padding + BUTTON_COUNT * buttonWidth + gap + padding);
    box.height = padding + topHeight + padding + buttonHeight + padding;
    const int buttonY = box.height - padding - buttonHeight;
    box.buttons[NO] = {box.width - padding - buttonWidth, buttonY, buttonWidth, buttonHeight};
    box.buttons[YES] = {box.buttons[NO].x - gap - buttonWidth, buttonY, buttonWidth, buttonHeight};
}

// The primary monitor's area where XRandR tells which, else the screen's.
Rect primaryMonitorArea(Display* display, int screen)
{
    Rect area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Monitors came with RandR 1.5; an older server would refuse the request.
    if (XRRQueryExtension(display, &eventBase, &errorBase) == 0 || XRRQueryVersion(display, &major, &minor) == 0 ||
        major * 100 + minor < 105) {
        return area;
    }
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    if (monitors == nullptr) {
        return area;
    }
    for (int i = 0; i < count; ++i) {
        if (monitors[i].primary != 0 || i == 0) {
            area = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
        }
        if (monitors[i].primary != 0) {
            break;
        }
    }
    XRRFreeMonitors(monitors);
    return area;
}

// Lays the box out at its scale, made smaller until the box fits on the
// monitor it is centred on.
void layOutOnMonitor(QuestionBox& box, const char* text)
{
    constexpr double SMALLEST_SCALE = 0.5;
    box.monitor = primaryMonitorArea(box.display, box.screen);
    const Rect& area = box.monitor;
    layOut(box, text);
    for (int tries = 0; tries < 4 && box.scale > SMALLEST_SCALE && (box.width > area.width || box.height > area.height);
         ++tries) {
        const double fits =
            std::min(static_cast<double>(area.width) / box.width, static_cast<double>(area.height) / box.height);
        box.scale = std::max(SMALLEST_SCALE, box.scale * fits * 0.95);
        openFonts(box);
        layOut(box, text);
    }
}

Atom atom(const QuestionBox& box, const char* name)
{
    return XInternAtom(box.display, name, False);
}

void setAtomProperty(const QuestionBox& box, const char* property, const char* value)
{
    const Atom valueAtom = atom(box, value);
    XChangeProperty(box.display, box.window, atom(box, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&valueAtom), 1);
}

// A server timestamp, taken from the PropertyNotify of an empty append.
Time serverTime(const QuestionBox& box)
{
    const Atom property = atom(box, "_NET_WM_USER_TIME");
    XChangeProperty(box.display, box.window, property, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(box.display, box.window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

// A fixed-size dialog, centred, with the manners window managers expect.
void createWindow(QuestionBox& box, const char* caption)
{
    Display* display = box.display;
    const Window root = RootWindow(display, box.screen);
    const Rect& area = box.monitor;
    const int x = area.x + (area.width - box.width) / 2;
    const int y = area.y + (area.height - box.height) / 2;

    XSetWindowAttributes attributes{};
    attributes.background_pixel = box.colours[BACKGROUND].pixel;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            FocusChangeMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask |
                            PropertyChangeMask;
    box.window = XCreateWindow(display, root, x, y, static_cast<unsigned>(box.width), static_cast<unsigned>(box.height),
                               0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);

    XStoreName(display, box.window, caption);
    XChangeProperty(display, box.window, atom(box, "_NET_WM_NAME"), atom(box, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption), static_cast<int>(std::strlen(caption)));
    setAtomProperty(box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");

    introduceXWindow(display, box.window);

    XSizeHints sizeHints{};
    sizeHints.flags = PPosition | PSize | PMinSize | PMaxSize;
    sizeHints.x = x;
    sizeHints.y = y;
    sizeHints.width = sizeHints.min_width = sizeHints.max_width = box.width;
    sizeHints.height = sizeHints.min_height = sizeHints.max_height = box.height;
    XSetWMNormalHints(display, box.window, &sizeHints);

    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(display, box.window, &wmHints);

    box.deleteWindow = atom(box, "WM_DELETE_WINDOW");
    XSetWMProtocols(display, box.window, &box.deleteWindow, 1);

    const Time now = serverTime(box);
    XChangeProperty(display, box.window, atom(box, "_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&now), 1);

    const int depth = DefaultDepth(display, box.screen);
    box.canvas = XCreatePixmap(display, box.window, static_cast<unsigned>(box.width), static_cast<unsigned>(box.height),
                               static_cast<unsigned>(depth));
    box.gc = XCreateGC(display, box.canvas, 0, nullptr);
    if (box.coreFont != nullptr) {
        XSetFont(display, box.gc, box.coreFont->fid);
    }
    box.draw =
        XftDrawCreate(display, box.canvas, DefaultVisual(display, box.screen), DefaultColormap(display, box.screen));

    // Keys held down report one release at the end, not one per repeat.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
}

// Milliseconds on the monotonic clock. Not std::chrono's clock: it would be
// all that the launcher takes from libstdc++, and the launcher would load
// that library before it could put the box up.
long long monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits a few seconds at most for the box to be mapped: a window manager
// could keep it from the screen for good. A box that another client
// destroys meanwhile is never mapped.
bool waitForMap(QuestionBox& box)
{
    const long long deadline = monotonicMs() + 5000;
    for (;;) {
        XEvent event;
        while (XCheckWindowEvent(box.display, box.window, StructureNotifyMask, &event) != 0) {
            if (event.type == MapNotify) {
                return true;
            }
            if (event.type == DestroyNotify) {
                box.window = None;
                return false;
            }
        }
        const long long left = deadline - monotonicMs();
        if (left <= 0) {
            return false;
        }
        pollfd connection{ConnectionNumber(box.display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left));
    }
}

// Maps the box raised and gives it the keyboard focus: through the window
// manager where it takes such requests, so focus-stealing prevention lets
// it through. Returns false when the box was never mapped.
bool showWindow(QuestionBox& box)
{
    XMapRaised(box.display, box.window);
    if (!waitForMap(box)) {
        return false;
    }

    if (windowManagerSupports(box.display, box.screen, "_NET_ACTIVE_WINDOW")) {
        XEvent activate{};
        activate.xclient.type = ClientMessage;
        activate.xclient.window = box.window;
        activate.xclient.message_type = atom(box, "_NET_ACTIVE_WINDOW");
        activate.xclient.format = 32;
        activate.xclient.data.l[0] = 1; // from an application
        // A real time, of now: a request without one (0) is what window
        // managers take for a buggy client's, and may refuse.
        activate.xclient.data.l[1] = static_cast<long>(serverTime(box));
        XSendEvent(box.display, RootWindow(box.display, box.screen), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    } else {
        XSetInputFocus(box.display, box.window, RevertToPointerRoot, CurrentTime);
    }
    // Done before the program hears that the box is shown: the program
    // then loads its libraries and the GL driver, which could keep this
    // process from the processor before the request went out.
    XSync(box.display, False);
    return true;
}

void setColour(const QuestionBox& box, Colour colour)
{
    XSetForeground(box.display, box.gc, box.colours[colour].pixel);
}

void fillRect(const QuestionBox& box, const Rect& rect, Colour colour)
{
    setColour(box, colour);
    XFillRectangle(box.display, box.canvas, box.gc, rect.x, rect.y, static_cast<unsigned>(rect.width),
                   static_cast<unsigned>(rect.height));
}

void outlineRect(const QuestionBox& box, const Rect& rect, Colour colour, int thickness)
{
    setColour(box, colour);
    for (int i = 0; i < thickness; ++i) {
        XDrawRectangle(box.display, box.canvas, box.gc, rect.x + i, rect.y + i,
                       static_cast<unsigned>(rect.width - 1 - 2 * i), static_cast<unsigned>(rect.height - 1 - 2 * i));
    }
}

void drawText(const QuestionBox& box, XftFont* font, int x, int baseline, const char* text, Colour colour)
{
    const int length = static_cast<int>(std::strlen(text));
    if (font == nullptr) {
        setColour(box, colour);
        XDrawString(box.display, box.canvas, box.gc, x, baseline, text, length);
        return;
    }
    XftDrawStringUtf8(box.draw, &box.colours[colour], font, x, baseline, reinterpret_cast<const FcChar8*>(text),
                      length);
}

void drawIcon(const QuestionBox& box)
{
    const Rect& icon = box.icon;
    setColour(box, ICON);
    XFillArc(box.display, box.canvas, box.gc, icon.x, icon.y, static_cast<unsigned>(icon.width),
             static_cast<unsigned>(icon.height), 0, 360 * 64);
    XftFont* font = box.iconFont;
    if (font == nullptr && box.coreFont == nullptr) {
        return; // no font for the mark
    }
    const int markX = icon.x + (icon.width - textWidth(box, font, "?")) / 2;
    const int markBaseline = icon.y + (icon.height - lineHeight(box, font)) / 2 + ascent(box, font);
    drawText(box, font, markX, markBaseline, "?", ICON_MARK);
}

void drawButton(const QuestionBox& box, Button button)
{
    const Rect& rect = box.buttons[button];
    const bool pressed = box.mouseDown == button && box.hover == button;
    const bool keyPressed = box.spaceHeld && box.focus == button;
    const Colour face = pressed || keyPressed ? BUTTON_PRESSED : (box.hover == button ? BUTTON_HOVER : BUTTON_FACE);
    fillRect(box, rect, face);
    const bool focused = box.focus == button;
    outlineRect(box, rect, focused ? FOCUS_BORDER : BUTTON_BORDER, focused ? scaled(box, 2) : 1);

    const char* label = BUTTON_LABELS[button];
    const int shift = pressed || keyPressed ? 1 : 0;
    const int x = rect.x + (rect.width - textWidth(box, box.textFont, label)) / 2 + shift;
    const int baseline = rect.y + (rect.height - lineHeight(box, box.textFont)) / 2 + ascent(box, box.textFont) + shift;
    drawText(box, box.textFont, x, baseline, label, TEXT);
}

void redraw(const QuestionBox& box)
{
    fillRect(box, {0, 0, box.width, box.height}, BACKGROUND);
    drawIcon(box);
    drawText(box, box.textFont, box.textX, box.textBaseline, box.text, TEXT);
    for (int button = 0; button < BUTTON_COUNT; ++button) {
        drawButton(box, static_cast<Button>(button));
    }
    XCopyArea(box.display, box.canvas, box.window, box.gc, 0, 0, static_cast<unsigned>(box.width),
              static_cast<unsigned>(box.height), 0, 0);
}

Button buttonAt(const QuestionBox& box, int x, int y)
{
    for (int button = 0; button < BUTTON_COUNT; ++button) {
        if (box.buttons[button].contains(x, y)) {
            return static_cast<Button>(button);
        }
    }
    return NO_BUTTON;
}

void answer(QuestionBox& box, bool yes)
{
    box.answered = true;
    box.yes = yes;
}

void handleKeyPress(QuestionBox& box, const XKeyEvent& key)
{
    box.heldKey = key.keycode;
    const KeySym symbol = XLookupKeysym(const_cast<XKeyEvent*>(&key), 0);
    box.spaceHeld = symbol == XK_space;
    switch (symbol) {
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_Left:
    case XK_Right:
    case XK_Up:
    case XK_Down:
        box.focus = box.focus == YES ? NO : YES;
        break;
    default:
        break;
    }
}

void handleKeyRelease(QuestionBox& box, const XKeyEvent& key)
{
    if (key.keycode != box.heldKey) {
        return; // its press came before the box was there
    }
    box.heldKey = 0;
    box.spaceHeld = false;
    switch (XLookupKeysym(const_cast<XKeyEvent*>(&key), 0)) {
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:
        answer(box, box.focus == YES);
        break;
    case XK_y:
        answer(box, true);
        break;
    case XK_n:
    case XK_Escape:
        answer(box, false);
        break;
    default:
        break;
    }
}

void handleEvent(QuestionBox& box, XEvent& event)
{
    switch (event.type) {
    case Expose:
        break;
    case KeyPress:
        handleKeyPress(box, event.xkey);
        break;
    case KeyRelease:
        handleKeyRelease(box, event.xkey);
        break;
    case MotionNotify: {
        const Button under = buttonAt(box, event.xmotion.x, event.xmotion.y);
        if (under == box.hover) {
            return; // nothing to redraw
        }
        box.hover = under;
        break;
    }
    case LeaveNotify:
        box.hover = NO_BUTTON;
        break;
    case ButtonPress:
        if (event.xbutton.button == Button1) {
            box.mouseDown = buttonAt(box, event.xbutton.x, event.xbutton.y);
            box.hover = box.mouseDown;
            if (box.mouseDown != NO_BUTTON) {
                box.focus = box.mouseDown;
            }
        }
        break;
    case ButtonRelease:
        if (event.xbutton.button == Button1) {
            const Button released = buttonAt(box, event.xbutton.x, event.xbutton.y);
            if (released != NO_BUTTON && released == box.mouseDown) {
                answer(box, released == YES);
            }
            box.mouseDown = NO_BUTTON;
        }
        break;
    case ClientMessage:
        if (event.xclient.message_type == atom(box, "WM_PROTOCOLS") && event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == box.deleteWindow) {
            answer(box, false);
        }
        break;
    case FocusOut:
        // Keys and buttons released elsewhere never reach the box.
        box.heldKey = 0;
        box.spaceHeld = false;
        box.mouseDown = NO_BUTTON;
        box.hover = NO_BUTTON;
        break;
    case DestroyNotify:
        box.window = None; // destroyed by another client
        answer(box, false);
        return;
    default:
        return;
    }
    redraw(box);
}

void runBox(QuestionBox& box)
{
    while (!box.answered) {
        XEvent event;
        XNextEvent(box.display, &event);
        if (event.xany.window == box.window) {
            handleEvent(box, event);
        }
    }
}

// Frees what openBox and createWindow made, whatever step failed.
void closeBox(QuestionBox& box)
{
    if (box.display == nullptr) {
        return;
    }
    if (box.draw != nullptr) {
        XftDrawDestroy(box.draw);
    }
    if (box.coloursAllocated) {
        for (XftColor& colour : box.colours) {
            XftColorFree(box.display, DefaultVisual(box.display, box.screen), DefaultColormap(box.display, box.screen),
                         &colour);
        }
    }
    for (XftFont* font : {box.textFont, box.iconFont}) {
        if (font != nullptr) {
            XftFontClose(box.display, font);
        }
    }
    if (box.coreFont != nullptr) {
        XFreeFont(box.display, box.coreFont);
    }
    if (box.gc != nullptr) {
        XFreeGC(box.display, box.gc);
    }
    if (box.canvas != None) {
        XFreePixmap(box.display, box.canvas);
    }
    if (box.window != None) {
        XDestroyWindow(box.display, box.window);
    }
    XCloseDisplay(box.display);
}

} // namespace

bool askWithBox(const char* text, const char* caption, const char* displayName, bool (*shown)(int), int argument)
{
    QuestionBox box;
    if (openBox(box, displayName)) {
        layOutOnMonitor(box, text);
        createWindow(box, caption);
        if (showWindow(box) && shown(argument)) {
            runBox(box);
        }
    }
    closeBox(box);
    return box.answered && box.yes;
}
