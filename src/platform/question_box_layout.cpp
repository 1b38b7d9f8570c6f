// SPDX-License-Identifier: MIT
#include "platform/question_box_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Computes the box's geometry in pixels from a scale and measured text, keeping no state.
// layOutBox places the icon, text and buttons. scaleToFit returns a scale and leaves the layout as
// it was, so layOutBox has to run again for the new scale to take effect. centredOn then positions
// the box on the monitor, and buttonAt tests points against the same button rectangles.
constexpr double SMALLEST_SCALE = 0.5;

int scaled(double scale, int pixels)
{
    return static_cast<int>(std::lround(pixels * scale));
}

} // namespace

BoxLayout layOutBox(double scale, const TextMetrics& metrics)
{
    BoxLayout layout{};
    const int padding = scaled(scale, 16);
    const int iconSize = scaled(scale, 32);
    const int topHeight = std::max(iconSize, metrics.lineHeight);

    layout.icon = {padding, padding, iconSize, iconSize};
    layout.textX = padding + iconSize + scaled(scale, 12);
    // Centres the line against the icon: at scale 1, with line height 16 and ascent 12, the
    // baseline is 16 + (32 - 16) / 2 + 12 = 36.
    layout.textBaseline = padding + (topHeight - metrics.lineHeight) / 2 + metrics.ascent;

    int buttonWidth = scaled(scale, 80);
    for (const int labelWidth : metrics.labelWidths) {
        buttonWidth = std::max(buttonWidth, labelWidth + scaled(scale, 24));
    }
    const int buttonHeight = std::max(scaled(scale, 28), metrics.lineHeight + scaled(scale, 10));
    const int gap = scaled(scale, 8);

    layout.width =
        std::max(layout.textX + metrics.textWidth + padding, padding + BUTTON_COUNT * buttonWidth + gap + padding);
    layout.height = padding + topHeight + padding + buttonHeight + padding;
    const int buttonY = layout.height - padding - buttonHeight;
    // Placed from the right edge: at scale 1, in a box 300 wide with buttons 80 wide, No starts at
    // 204 and Yes at 116.
    layout.buttons[NO] = {layout.width - padding - buttonWidth, buttonY, buttonWidth, buttonHeight};
    layout.buttons[YES] = {layout.buttons[NO].x - gap - buttonWidth, buttonY, buttonWidth, buttonHeight};
    return layout;
}

double scaleToFit(double scale, const BoxLayout& layout, const Rect& monitor)
{
    if (layout.width <= monitor.width && layout.height <= monitor.height) {
        return scale;
    }
    const double fits = std::min(static_cast<double>(monitor.width) / layout.width,
                                 static_cast<double>(monitor.height) / layout.height);
    // At scale 2, a box 1000 wide on a monitor 800 wide gives 2 * 0.8 * 0.95 = 1.52, if its height
    // fits.
    return std::max(SMALLEST_SCALE, scale * fits * 0.95);
}

Rect centredOn(const Rect& monitor, const BoxLayout& layout)
{
    return {monitor.x + (monitor.width - layout.width) / 2, monitor.y + (monitor.height - layout.height) / 2,
            layout.width, layout.height};
}

Button buttonAt(const BoxLayout& layout, int x, int y)
{
    for (int button = 0; button < BUTTON_COUNT; ++button) {
        if (layout.buttons[button].contains(x, y)) {
            return static_cast<Button>(button);
        }
    }
    return NO_BUTTON;
}
