// SPDX-License-Identifier: MIT
// Where the parts of the yes/no box lie: computed from the fonts' sizes
// alone, so that no server is needed to reason about it.
#pragma once

enum Button { YES, NO, BUTTON_COUNT, NO_BUTTON = BUTTON_COUNT };

struct Rect {
    int x, y, width, height;

    [[nodiscard]] bool contains(int px, int py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// The text's measures in pixels, in the font the box is drawn with.
struct TextMetrics {
    int lineHeight; // ascent and descent
    int ascent;
    int textWidth;                 // the question's
    int labelWidths[BUTTON_COUNT]; // the buttons'
    int captionWidth;              // the caption's, drawn as a title line; 0 for none
};

struct BoxLayout {
    Rect titleBar; // across the top, holding the caption; 0 high when there is none
    int captionX, captionBaseline;
    Rect icon;
    int textX, textBaseline;
    Rect buttons[BUTTON_COUNT];
    int width, height;
};

// Icon at the left, the text beside it, the buttons at the bottom right,
// and above them all the title line where the caption is drawn; every gap
// scaled by scale (the screen's dots per inch over 96).
BoxLayout layOutBox(double scale, const TextMetrics& metrics);

// The scale at which a box laid out at scale, of that size, would fit on
// the monitor, with a margin; scale itself when it fits already, and never
// below half of 96 dots per inch, to stay readable.
double scaleToFit(double scale, const BoxLayout& layout, const Rect& monitor);

// The box's place, centred on the monitor.
Rect centredOn(const Rect& monitor, const BoxLayout& layout);

// The button at a point of the box, or NO_BUTTON.
Button buttonAt(const BoxLayout& layout, int x, int y);
