// SPDX-License-Identifier: MIT
// Where the parts of the yes/no box lie, from the fonts' sizes alone.
#pragma once

enum Button { YES, NO, BUTTON_COUNT, NO_BUTTON = BUTTON_COUNT };

struct Rect {
    int x, y, width, height;

    [[nodiscard]] bool contains(int px, int py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// In pixels, in the box's font.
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

// The title line on top, the icon at the left with the text beside it, the
// buttons at the bottom right; scale is the screen's dots per inch over 96.
BoxLayout layOutBox(double scale, const TextMetrics& metrics);

// The scale at which the box fits the monitor with a margin; never below
// half, to stay readable.
double scaleToFit(double scale, const BoxLayout& layout, const Rect& monitor);

Rect centredOn(const Rect& monitor, const BoxLayout& layout);

Button buttonAt(const BoxLayout& layout, int x, int y);
