// SPDX-License-Identifier: MIT
// Kestrabel's icon, rendered from data/kestrabel.svg at build time at 16, 32,
// 48 and 64 pixels, laid out as _NET_WM_ICON wants it.
#pragma once

#include <cstddef>

extern const unsigned long KESTRABEL_ICON[];
extern const std::size_t KESTRABEL_ICON_LENGTH;
