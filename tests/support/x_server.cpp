// SPDX-License-Identifier: MIT
#include "support/x_server.h"

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/wait.h"

namespace {

// Launches an X server as a child process and learns its display number through a pipe. The child
// replaces itself with the server command, which is handed the pipe's write end by number, while
// the parent reads digits up to a newline. The launchers for Xvfb and Xorg only supply a command
// line to this shared path. Stopping also serves as the cleanup after a failed start.
[[noreturn]] void execServer(const std::vector<std::string>& command, int displayFd)
{
    // Take the server down with the test process, even when that one crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    // Set to any value, even an empty one, the variable keeps the server's stderr visible.
    if (std::getenv("KESTRABEL_TEST_XLOG") == nullptr) {
        dup2(devNull, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    // Must live until execvp, since argv points into it.
    const std::string fd = std::to_string(displayFd);
    char displayFdOption[] = "-displayfd";
    argv.push_back(displayFdOption);
    argv.push_back(const_cast<char*>(fd.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Ends the child without running the exit handlers or flushing the stdio buffers it inherited
    // from the test process.
    _exit(127);
}

// Reads the display number that the server writes once it accepts clients.
std::string readDisplayNumber(int fd)
{
    std::string number;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The 30 s limit applies to each byte, not to the whole number.
        if (poll(&ready, 1, 30000) <= 0) {
            return {};
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return {};
        }
        if (c == '\n') {
            return number;
        }
        number += c;
    }
}

} // namespace

XServer startXServer(std::vector<std::string> command)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    XServer server;
    server.pid = fork();
    if (server.pid == 0) {
        close(fds[0]);
        execServer(command, fds[1]);
    }
    // While the parent held this end open, a server that died early would not show as end of file.
    close(fds[1]);
    const std::string number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty()) {
        stopXServer(server);
        return {};
    }
    // The digits "99" become ":99".
    server.display = ":" + number;
    return server;
}

XServer startXvfb()
{
    return startXServer({"Xvfb", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
}

std::string dummyXorgUnavailable()
{
    if (geteuid() != 0) {
        return "Xorg with the dummy driver needs root here";
    }
    if (access("/usr/lib/xorg/Xorg", X_OK) != 0) {
        return "Xorg is not installed (package xserver-xorg-core)";
    }
    if (access("/usr/lib/xorg/modules/drivers/dummy_drv.so", R_OK) != 0) {
        return "the dummy video driver is not installed (package xserver-xorg-video-dummy)";
    }
    return {};
}

XServer startDummyXorg(const std::string& configFile, const std::string& logDirectory)
{
    return startXServer({"Xorg", "-config", configFile, "-logfile", logDirectory + "/Xorg.log", "-noreset", "-nolisten",
                         "tcp", "-novtswitch", "-sharevts"});
}

void stopXServer(XServer& server)
{
    // A pid of -1, from a failed fork or an earlier stop, must not reach kill, where it means
    // every process that may be signalled.
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        // A server that does not end within five seconds is killed.
        if (!waitUntil([&] { return waitpid(server.pid, nullptr, WNOHANG) == server.pid; }, 5000)) {
            kill(server.pid, SIGKILL);
            waitpid(server.pid, nullptr, 0);
        }
    }
    server = {};
}
