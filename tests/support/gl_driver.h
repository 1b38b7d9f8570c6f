// SPDX-License-Identifier: MIT
// Keeps the GL driver that this process has loaded from being unloaded
// when GLUT closes its display, so that leak reports at exit still name the
// driver's libraries (the sanitizer build suppresses those by name).
#pragma once

void keepGlDriverLoaded();
