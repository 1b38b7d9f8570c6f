// SPDX-License-Identifier: MIT
// The yes/no box's X11 shell, drawn with Xlib and Xft, around its layout
// (question_box_layout.h) and input (question_box_input.h). Where no window
// manager runs to show the caption, it draws it in a title line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <pthread.h>
#include <sys/resource.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>
#include <X11/keysym.h>

#include "platform/posix/descriptor.h"
#include "platform/x11/question_box.h"
#include "platform/x11/question_box_input.h"
#include "platform/x11/question_box_layout.h"
#include "platform/x11/randr.h"
#include "platform/x11/window_identity.h"
#include "platform/x11/window_manager.h"

namespace {

const char* const BUTTON_LABELS[BUTTON_COUNT] = {"Yes", "No"};

enum Colour {
    BACKGROUND,
    TITLE_BAR,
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

// In the order of Colour.
constexpr unsigned long COLOUR_RGB[COLOUR_COUNT] = {0xF0F0F0, 0xFFFFFF, 0x1E1E1E, 0xE1E1E1, 0xE5F1FB,
                                                    0xCCE4F7, 0xADADAD, 0x0078D7, 0x1E64C8, 0xFFFFFF};

// Everything the box holds while it is shown; closeBox frees what was made.
struct QuestionBox {
    const char* displayName = nullptr; // null: DISPLAY's
    const char* caption = nullptr;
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
    const char* drawnCaption = nullptr; // the caption where the box draws it, else null
    BoxLayout layout{};
    bool managed = false; // a window manager ran when the box opened
    Rect monitor{};       // the area of the monitor it is centred on
    Atom deleteWindow = None;
    BoxState state;
};

int scaled(const QuestionBox& box, int pixels)
{
    return static_cast<int>(std::lround(pixels * box.scale));
}

// From Xft.dpi, which desktops set for high-density screens.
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

// Only a font that fontconfig really found.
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

// Sized in pixels, so that they follow the clamped scale as the layout does,
// not the raw Xft.dpi.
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
        // The text's face, emboldened, so fontconfig need not search again.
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

// Every atom the box and the code it calls use, in one round trip: Xlib keeps
// them, so each later XInternAtom is answered without the server.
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

void layOut(QuestionBox& box, const char* text)
{
    box.text = text;
    TextMetrics metrics{
        lineHeight(box, box.textFont), ascent(box, box.textFont), textWidth(box, box.textFont, text), {}, 0};
    for (int button = 0; button < BUTTON_COUNT; ++button) {
        metrics.labelWidths[button] = textWidth(box, box.textFont, BUTTON_LABELS[button]);
    }
    if (box.drawnCaption != nullptr) {
        metrics.captionWidth = textWidth(box, box.textFont, box.drawnCaption);
    }
    box.layout = layOutBox(box.scale, metrics);
}

// The primary monitor's area where XRandR tells which, else the screen's.
Rect primaryMonitorArea(Display* display, int screen)
{
    Rect area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    if (!randrAtLeast(display, 1, 5)) { // monitors came with 1.5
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

// Made smaller until the box fits on its monitor.
void layOutOnMonitor(QuestionBox& box, const char* text)
{
    layOut(box, text);
    // A font's size need not follow its scale exactly: a few tries.
    for (int tries = 0; tries < 4; ++tries) {
        const double fitting = scaleToFit(box.scale, box.layout, box.monitor);
        if (fitting == box.scale) {
            return;
        }
        box.scale = fitting;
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

// A dialog with the manners window managers expect; placed and sized once
// it is laid out.
void createWindow(QuestionBox& box)
{
    Display* display = box.display;
    const char* caption = box.caption;
    const Window root = RootWindow(display, box.screen);

    XSetWindowAttributes attributes{};
    attributes.background_pixel = box.colours[BACKGROUND].pixel;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            FocusChangeMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask |
                            PropertyChangeMask;
    box.window = XCreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixel | CWEventMask, &attributes);

    XStoreName(display, box.window, caption);
    XChangeProperty(display, box.window, atom(box, "_NET_WM_NAME"), atom(box, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption), static_cast<int>(std::strlen(caption)));
    setAtomProperty(box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");

    introduceXWindow(display, box.window);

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
}

// Fixed at the size of its layout, centred on its monitor.
void placeWindow(QuestionBox& box)
{
    Display* display = box.display;
    const Rect place = centredOn(box.monitor, box.layout);
    XMoveResizeWindow(display, box.window, place.x, place.y, static_cast<unsigned>(place.width),
                      static_cast<unsigned>(place.height));

    XSizeHints sizeHints{};
    sizeHints.flags = PPosition | PSize | PMinSize | PMaxSize;
    sizeHints.x = place.x;
    sizeHints.y = place.y;
    sizeHints.width = sizeHints.min_width = sizeHints.max_width = place.width;
    sizeHints.height = sizeHints.min_height = sizeHints.max_height = place.height;
    XSetWMNormalHints(display, box.window, &sizeHints);

    const int depth = DefaultDepth(display, box.screen);
    box.canvas = XCreatePixmap(display, box.window, static_cast<unsigned>(place.width),
                               static_cast<unsigned>(place.height), static_cast<unsigned>(depth));
    box.gc = XCreateGC(display, box.canvas, 0, nullptr);
    if (box.coreFont != nullptr) {
        XSetFont(display, box.gc, box.coreFont->fid);
    }
    box.draw =
        XftDrawCreate(display, box.canvas, DefaultVisual(display, box.screen), DefaultColormap(display, box.screen));
}

// Connects, asks the server what the box needs before a font and creates
// its window: done while fontconfig reads its configuration and caches,
// which takes milliseconds.
void* connectAndAsk(void* context)
{
    QuestionBox& box = *static_cast<QuestionBox*>(context);
    box.display = XOpenDisplay(box.displayName);
    if (box.display == nullptr) {
        return nullptr;
    }
    box.screen = DefaultScreen(box.display);
    internAtoms(box.display);
    box.scale = readDpiScale(box.display);
    box.managed = windowManagerRuns(box.display, box.screen);
    box.monitor = primaryMonitorArea(box.display, box.screen);
    // Keys held down report one release at the end, not one per repeat.
    XkbSetDetectableAutoRepeat(box.display, True, nullptr);
    // The Render extension's formats, which Xft's first font asks for and
    // libXrender keeps.
    XRenderFindVisualFormat(box.display, DefaultVisual(box.display, box.screen));
    allocateColours(box);
    createWindow(box);
    return nullptr;
}

// Whether the limit of descriptors leaves fontconfig and the connection
// room to open theirs at the same time: each opens one or two at once, and
// this process holds a few.
bool roomToConnectMeanwhile()
{
    constexpr rlim_t ROOMY_LIMIT = 64;
    rlimit limit{};
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= ROOMY_LIMIT;
}

// Connects and opens the fonts. A thread of its own connects while this
// one loads fontconfig, where the descriptors allow; else the fonts load
// once connected. The connection is the thread's alone until it ends.
bool openBox(QuestionBox& box, const char* displayName, const char* caption)
{
    box.displayName = displayName;
    box.caption = caption;
    pthread_t connecting{};
    if (roomToConnectMeanwhile() && pthread_create(&connecting, nullptr, connectAndAsk, &box) == 0) {
        FcInit();
        pthread_join(connecting, nullptr);
    } else {
        connectAndAsk(&box);
    }
    if (box.display == nullptr) {
        return false;
    }
    openFonts(box);
    return box.textFont != nullptr || box.coreFont != nullptr;
}

// Waits a few seconds at most for the box to be mapped: a window manager
// could keep it from the screen for good. A box that another client
// destroys meanwhile is never mapped, and neither is one whose connection
// cannot be waited on.
bool waitForMap(QuestionBox& box)
{
    const Deadline deadline = deadlineAfter(std::chrono::seconds(5));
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
        // A connection that is readable because it failed ends this process
        // in Xlib's next read, through its handler for a lost connection.
        pollfd connection{ConnectionNumber(box.display), POLLIN, 0};
        if (pollUntil(&connection, 1, deadline) <= 0) {
            return false;
        }
    }
}

// The focus is asked of the window manager where it takes such requests, so
// that focus-stealing prevention lets it through.
bool showWindow(QuestionBox& box)
{
    XMapRaised(box.display, box.window);
    if (!waitForMap(box)) {
        return false;
    }

    if (box.managed && windowManagerSupports(box.display, box.screen, "_NET_ACTIVE_WINDOW")) {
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
    // Before the program hears that the box is shown: its loading of the GL
    // driver could keep this process from the processor before the requests go out.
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
    const Rect& icon = box.layout.icon;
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
    const Rect& rect = box.layout.buttons[button];
    const BoxState& state = box.state;
    const bool pressed = state.mouseDown == button && state.hover == button;
    const bool keyPressed = state.spaceHeld && state.focus == button;
    const Colour face = pressed || keyPressed ? BUTTON_PRESSED : (state.hover == button ? BUTTON_HOVER : BUTTON_FACE);
    fillRect(box, rect, face);
    const bool focused = state.focus == button;
    outlineRect(box, rect, focused ? FOCUS_BORDER : BUTTON_BORDER, focused ? scaled(box, 2) : 1);

    const char* label = BUTTON_LABELS[button];
    const int shift = pressed || keyPressed ? 1 : 0;
    const int x = rect.x + (rect.width - textWidth(box, box.textFont, label)) / 2 + shift;
    const int baseline = rect.y + (rect.height - lineHeight(box, box.textFont)) / 2 + ascent(box, box.textFont) + shift;
    drawText(box, box.textFont, x, baseline, label, TEXT);
}

// The caption on a band across the top, ruled off from the rest.
void drawTitleLine(const QuestionBox& box)
{
    const Rect& bar = box.layout.titleBar;
    fillRect(box, bar, TITLE_BAR);
    fillRect(box, {bar.x, bar.y + bar.height - 1, bar.width, 1}, BUTTON_BORDER);
    drawText(box, box.textFont, box.layout.captionX, box.layout.captionBaseline, box.drawnCaption, TEXT);
}

void redraw(const QuestionBox& box)
{
    const BoxLayout& layout = box.layout;
    fillRect(box, {0, 0, layout.width, layout.height}, BACKGROUND);
    if (box.drawnCaption != nullptr) {
        drawTitleLine(box);
    }
    drawIcon(box);
    drawText(box, box.textFont, layout.textX, layout.textBaseline, box.text, TEXT);
    for (int button = 0; button < BUTTON_COUNT; ++button) {
        drawButton(box, static_cast<Button>(button));
    }
    XCopyArea(box.display, box.canvas, box.window, box.gc, 0, 0, static_cast<unsigned>(layout.width),
              static_cast<unsigned>(layout.height), 0, 0);
}

BoxKey boxKey(const XKeyEvent& key)
{
    switch (XLookupKeysym(const_cast<XKeyEvent*>(&key), 0)) {
    case XK_Return:
    case XK_KP_Enter:
        return BoxKey::ENTER;
    case XK_space:
        return BoxKey::SPACE;
    case XK_y:
        return BoxKey::Y;
    case XK_n:
        return BoxKey::N;
    case XK_Escape:
        return BoxKey::ESCAPE;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_Left:
    case XK_Right:
    case XK_Up:
    case XK_Down:
        return BoxKey::MOVE_FOCUS;
    default:
        return BoxKey::OTHER;
    }
}

void handleEvent(QuestionBox& box, const XEvent& event)
{
    BoxEvent meant{};
    switch (event.type) {
    case Expose:
        redraw(box);
        return;
    case KeyPress:
    case KeyRelease:
        meant = {event.type == KeyPress ? BoxEvent::KEY_PRESS : BoxEvent::KEY_RELEASE, event.xkey.keycode,
                 boxKey(event.xkey)};
        break;
    case MotionNotify:
        meant = {BoxEvent::POINTER_MOTION, 0, BoxKey::OTHER, event.xmotion.x, event.xmotion.y};
        break;
    case LeaveNotify:
        meant.type = BoxEvent::POINTER_LEFT;
        break;
    case ButtonPress:
    case ButtonRelease:
        if (event.xbutton.button != Button1) {
            return;
        }
        meant = {event.type == ButtonPress ? BoxEvent::PRESS : BoxEvent::RELEASE, 0, BoxKey::OTHER, event.xbutton.x,
                 event.xbutton.y};
        break;
    case FocusOut:
        meant.type = BoxEvent::FOCUS_OUT;
        break;
    case ClientMessage:
        // Of the window manager's protocols, only its close answers.
        if (event.xclient.message_type != atom(box, "WM_PROTOCOLS") || event.xclient.format != 32 ||
            static_cast<Atom>(event.xclient.data.l[0]) != box.deleteWindow) {
            return;
        }
        meant.type = BoxEvent::CLOSED;
        break;
    case DestroyNotify:
        box.window = None; // destroyed by another client
        applyBoxEvent(box.state, box.layout, {BoxEvent::CLOSED});
        return;
    default:
        return;
    }
    if (applyBoxEvent(box.state, box.layout, meant)) {
        redraw(box);
    }
}

void runBox(QuestionBox& box)
{
    while (!box.state.answered) {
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

void askWithBox(const char* text, const char* caption, const char* displayName, const BoxListener& listener)
{
    QuestionBox box;
    if (openBox(box, displayName, caption)) {
        if (!box.managed) {
            box.drawnCaption = caption;
        }
        layOutOnMonitor(box, text);
        placeWindow(box);
        if (showWindow(box) && listener.shown(listener.argument)) {
            runBox(box);
        }
    }
    listener.answered(box.state.answered && box.state.yes, listener.argument);
    closeBox(box);
}
