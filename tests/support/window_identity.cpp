// SPDX-License-Identifier: MIT
#include "support/window_identity.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000;

// A pixel of a line: opaque grey or white. At 16 pixels the lines are
// thinner than a pixel, so they show grey.
bool isLine(std::uint32_t pixel)
{
    const std::uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    return (pixel >> 24) == 0xFF && red >= 0x40 && red == green && green == blue;
}

} // namespace

std::vector<int> expectKestrabelIcons(const std::vector<Image>& icons)
{
    std::vector<int> sizes;
    for (const Image& icon : icons) {
        sizes.push_back(icon.width);
        EXPECT_EQ(icon.height, icon.width);
        // The icon is white lines on a black tile with rounded corners: the
        // corners are clear, the tile's upper left part is plain black, and
        // the lines show grey or white.
        EXPECT_EQ(icon.at(0, 0) >> 24, 0U) << icon.width << " px";
        EXPECT_EQ(icon.at(icon.width * 3 / 16, icon.height * 3 / 8), OPAQUE_BLACK) << icon.width << " px";
        int lines = 0;
        for (const std::uint32_t pixel : icon.pixels) {
            lines += isLine(pixel) ? 1 : 0;
        }
        EXPECT_GT(lines, icon.width) << icon.width << " px";
    }
    return sizes;
}

void expectKestrabelIdentity(XDisplay* display, XWindow window, pid_t pid)
{
    const WindowManners manners = windowManners(display, window);
    EXPECT_EQ(manners.instanceName, "kestrabel");
    EXPECT_EQ(manners.className, "Kestrabel");
    EXPECT_EQ(manners.pid, pid);
    EXPECT_EQ(manners.clientMachine, hostName());
    EXPECT_EQ(expectKestrabelIcons(manners.icons), (std::vector<int>{16, 32, 48, 64}));
}
