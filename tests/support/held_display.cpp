// SPDX-License-Identifier: MIT
#include "support/held_display.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int FIRST_NUMBER = 33;
constexpr int LAST_NUMBER = 999;

std::string lockPath(int number)
{
    return std::string("/tmp/.X").append(std::to_string(number)).append("-lock");
}

std::string socketPath(int number)
{
    return std::string("/tmp/.X11-unix/X").append(std::to_string(number));
}

// Whether the lock file names a process that runs.
bool lockedByALiveProcess(int number)
{
    std::ifstream lock(lockPath(number));
    long pid = 0;
    if (!(lock >> pid) || pid <= 0) {
        return false;
    }
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Creates the lock file as X servers do, naming this process; a lock left
// by a process that has gone is taken over.
bool takeLock(int number)
{
    for (int tries = 0; tries < 2; ++tries) {
        const int file = open(lockPath(number).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (file >= 0) {
            char text[16];
            const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
            const bool written = write(file, text, static_cast<std::size_t>(length)) == length;
            close(file);
            return written;
        }
        if (errno != EEXIST || lockedByALiveProcess(number)) {
            return false;
        }
        unlink(lockPath(number).c_str());
    }
    return false;
}

// A listening socket at the path, or at the abstract name made of it.
int listenAt(const std::string& path, bool abstract)
{
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    // An abstract name starts with a NUL.
    const std::size_t start = abstract ? 1 : 0;
    std::memcpy(name.sun_path + start, path.data(), path.size());
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size());
    if (listening < 0 || bind(listening, reinterpret_cast<const sockaddr*>(&name), length) != 0 ||
        listen(listening, SOMAXCONN) != 0) {
        if (listening >= 0) {
            close(listening);
        }
        return -1;
    }
    return listening;
}

} // namespace

HeldDisplay holdDisplay()
{
    if (mkdir("/tmp/.X11-unix", 01777) == 0) {
        chmod("/tmp/.X11-unix", 01777);
    }
    for (int number = FIRST_NUMBER; number <= LAST_NUMBER; ++number) {
        if (!takeLock(number)) {
            continue;
        }
        HeldDisplay held;
        // Appended: GCC 12 warns of a literal + a temporary string (-Wrestrict).
        held.display = std::string(":").append(std::to_string(number));
        const std::string path = socketPath(number);
        held.sockets[0] = listenAt(path, true);
        if (held.sockets[0] >= 0) {
            // A file left by a server that has gone: the lock is this
            // process's now.
            unlink(path.c_str());
            held.sockets[1] = listenAt(path, false);
        }
        if (held.sockets[0] >= 0 && held.sockets[1] >= 0) {
            // Any user's clients may connect, as to an X server's.
            chmod(path.c_str(), 0777);
            return held;
        }
        releaseDisplay(held);
    }
    return {};
}

void releaseDisplay(HeldDisplay& held)
{
    if (held.display.empty()) {
        return;
    }
    const int number = std::atoi(held.display.c_str() + 1);
    for (int& listening : held.sockets) {
        if (listening >= 0) {
            close(listening);
        }
    }
    if (held.sockets[1] >= 0) {
        unlink(socketPath(number).c_str());
    }
    unlink(lockPath(number).c_str());
    held = {};
}
