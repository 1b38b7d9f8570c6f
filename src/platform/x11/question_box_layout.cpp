// SPDX-License-Identifier: MIT
#include "platform/x11/question_box_layout.h"

#include <algorithm>
#include <cmath>

namespace {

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

    const int titleHeight = metrics.captionWidth > 0 ? metrics.lineHeight + scaled(scale, 12) : 0;
    layout.captionX = scaled(scale, 10);
    layout.captionBaseline = (titleHeight - metrics.lineHeight) / 2 + metrics.ascent;
    const int top = titleHeight + padding;

    layout.icon = {padding, top, iconSize, iconSize};
    layout.textX = padding + iconSize + scaled(scale, 12);
    layout.textBaseline = top + (topHeight - metrics.lineHeight) / 2 + metrics.ascent;

    int buttonWidth = scaled(scale, 80);
    for (const int labelWidth : metrics.labelWidths) {
        buttonWidth = std::max(buttonWidth, labelWidth + scaled(scale, 24));
    }
    const int buttonHeight = std::max(scaled(scale, 28), metrics.lineHeight + scaled(scale, 10));
    const int gap = scaled(scale, 8);

    layout.width =
        std::max({layout.textX + metrics.textWidth + padding, padding + BUTTON_COUNT * buttonWidth + gap + padding,
                  layout.captionX + metrics.captionWidth + padding});
    layout.height = top + topHeight + padding + buttonHeight + padding;
    layout.titleBar = {0, 0, layout.width, titleHeight};
    const int buttonY = layout.height - padding - buttonHeight;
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
