// SPDX-License-Identifier: MIT
#include "support/gl_driver.h"

#include <cstring>

#include <GL/freeglut.h>
#include <dlfcn.h>
#include <link.h>

namespace {

// Pins the driver by reopening each loaded library whose path contains _dri.so or libLLVM, and
// reads the driver's strings through a short-lived GLUT window.
int pinDriverLibrary(dl_phdr_info* info, std::size_t /*size*/, void* /*data*/)
{
    const char* name = info->dlpi_name;
    if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libLLVM") != nullptr)) {
        // Already loaded: this only marks the library as never to be unloaded.
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    // Zero keeps dl_iterate_phdr going, so all matching libraries are pinned, not just the first.
    return 0;
}

} // namespace

void keepGlDriverLoaded()
{
    dl_iterate_phdr(pinDriverLibrary, nullptr);
}

std::string driverIdentification()
{
    // Kept between calls, so later ones open no window.
    static std::string text;
    if (!text.empty()) {
        return text;
    }
    int argc = 1;
    char name[] = "kestrabel-tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutCreateWindow("driver strings");
    // Must come before glutExit, which closes the display.
    keepGlDriverLoaded();
    for (const GLenum query : {GLenum{GL_VENDOR}, GLenum{GL_RENDERER}, GLenum{GL_VERSION}}) {
        text += reinterpret_cast<const char*>(glGetString(query));
        text += '\n';
    }
    glutExit();
    return text;
}
