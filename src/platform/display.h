// SPDX-License-Identifier: MIT
// The display that the platform's own connections open.
#pragma once

// Names the display for every connection that the platform code opens
// besides GLUT's, before any: on X11 the -display option's value, or null
// for DISPLAY's. Elsewhere no code reads it.
void useDisplay(const char* name);

// The display named, or null.
const char* usedDisplay();
