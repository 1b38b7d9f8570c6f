// SPDX-License-Identifier: MIT
// The GL driver of the test display, as this process sees it.
#pragma once

#include <string>

// The vendor, renderer and version strings, one a line, that a GLUT window
// on the test display reports: what the program's banner must begin with.
std::string driverIdentification();

// Keeps the GL driver that this process has loaded from being unloaded
// when GLUT closes its display, so that leak reports at exit still name the
// driver's libraries (the sanitizer build suppresses those by name).
void keepGlDriverLoaded();
