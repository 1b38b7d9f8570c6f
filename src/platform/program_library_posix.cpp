// SPDX-License-Identifier: MIT
// The program's library lies where the build and the install both put it,
// at a fixed place from the command's own file.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

#include "platform/program_library.h"

namespace {

// Where the library lies from the command's directory.
const char* const LIBRARY_FROM_COMMAND = KESTRABEL_LIBRARY_FROM_COMMAND;

// The library's path, from the command's own file wherever a symbolic link
// to it was started from; false, with errno set, when unknown.
bool findLibrary(char (&path)[PATH_MAX])
{
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return false;
    }
    path[length] = '\0';
    char* afterSlash = std::strrchr(path, '/') + 1;
    const auto room = static_cast<std::size_t>(path + sizeof path - afterSlash);
    if (static_cast<std::size_t>(std::snprintf(afterSlash, room, "%s", LIBRARY_FROM_COMMAND)) >= room) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

using ProgramEntry = int (*)(int argc, char** argv);

} // namespace

int runProgramLibrary(int argc, char** argv)
{
    char path[PATH_MAX];
    if (!findLibrary(path)) {
        std::fprintf(stderr, "kestrabel: cannot find the program's library: %s\n", std::strerror(errno));
        return 1;
    }
    // Global, as an executable's libraries are: GL drivers and tools that
    // hook into GL look their symbols up there.
    void* library = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
    void* entry = library != nullptr ? dlsym(library, "runProgram") : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "kestrabel: cannot load the program: %s\n", dlerror());
        return 1;
    }
    return reinterpret_cast<ProgramEntry>(entry)(argc, argv);
}
