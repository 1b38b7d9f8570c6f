// SPDX-License-Identifier: MIT
// The program's library lies where the build and the install both put it,
// at a fixed place from the command's own file.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

const char* const LIBRARY_FROM_COMMAND = KESTRABEL_LIBRARY_FROM_COMMAND;

// Found from the command's own file, even when started through a symbolic
// link; false, with errno set, when unknown.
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

bool readAt(int fd, void* into, std::size_t size, off_t offset)
{
    return pread(fd, into, size, offset) == static_cast<ssize_t>(size);
}

// Whether the file holds every byte its program headers map. dlopen maps a
// file cut short (a full disk, a broken package) all the same, and the first
// touch of a missing page kills the process by SIGBUS.
bool wholeLibrary(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return true; // dlopen says why
    }
    struct stat file {};
    ElfW(Ehdr) header{};
    bool whole = fstat(fd, &file) == 0 && readAt(fd, &header, sizeof header, 0) &&
                 std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_phentsize == sizeof(ElfW(Phdr));
    auto needed = static_cast<off_t>(sizeof header);
    for (int i = 0; whole && i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        const auto at = static_cast<off_t>(header.e_phoff + static_cast<ElfW(Off)>(i) * sizeof segment);
        whole = readAt(fd, &segment, sizeof segment, at);
        if (whole && segment.p_type == PT_LOAD) {
            needed = std::max(needed, static_cast<off_t>(segment.p_offset + segment.p_filesz));
        }
    }
    close(fd);
    if (!whole || file.st_size < needed) {
        std::fprintf(stderr, "kestrabel: the program's library %s is damaged: %lld bytes, %lld expected\n", path,
                     static_cast<long long>(file.st_size), static_cast<long long>(needed));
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
    if (!wholeLibrary(path)) {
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
