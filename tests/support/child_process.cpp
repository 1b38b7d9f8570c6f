// SPDX-License-Identifier: MIT
#include "support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/wait.h"

namespace {

void readInto(int fd, std::string& text)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// A terminal that passes output through unchanged, as its two ends.
bool openRawTerminal(int ends[2])
{
    if (openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) != 0) {
        return false;
    }
    termios settings{};
    tcgetattr(ends[1], &settings);
    cfmakeraw(&settings);
    tcsetattr(ends[1], TCSANOW, &settings);
    return true;
}

} // namespace

ChildProcess startChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                        Output output)
{
    int out[2];
    int err[2];
    if (!(output == Output::TERMINAL ? openRawTerminal(out) : pipe(out) == 0) || pipe(err) != 0) {
        return {};
    }
    if (output == Output::PIPE_WITHOUT_READER) {
        close(out[0]);
        out[0] = -1;
    }
    // The child notes the moment of its exec in a page it shares with this
    // process, which reads it once the exec, or the child's end, has closed
    // the pipe: not when this process wakes to that, which can be late.
    using Moment = std::chrono::steady_clock::time_point;
    void* shared = mmap(nullptr, sizeof(Moment), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        return {};
    }
    int executing[2];
    if (pipe2(executing, O_CLOEXEC) != 0) {
        munmap(shared, sizeof(Moment));
        return {};
    }
    auto* executed = new (shared) Moment;
    ChildProcess child;
    child.pid = fork();
    if (child.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A process group of its own, whose parent, this process, is in
        // another: when a test stops the child (SIGSTOP) and the group it
        // is in has no such parent, as under a CTest started in the
        // background, the kernel hangs the group up (SIGHUP) as soon as any
        // process of it ends.
        setpgid(0, 0);
        // The tests crash the program on purpose: no core files.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // Only the standard descriptors, as from a shell: descriptors that
        // the test runner left open would count against a descriptor limit.
        for (int fd = 3; fd < executing[1]; ++fd) {
            close(fd);
        }
        closefrom(executing[1] + 1);
        *executed = std::chrono::steady_clock::now();
        execCommand(argv, environment);
    }
    close(out[1]);
    close(err[1]);
    close(executing[1]);
    char ignored = 0;
    while (read(executing[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    child.executed = *executed;
    munmap(shared, sizeof(Moment));
    close(executing[0]);
    child.stdoutFd = out[0];
    child.stderrFd = err[0];
    for (const int fd : {child.stdoutFd, child.stderrFd}) {
        if (fd >= 0) {
            fcntl(fd, F_SETFL, O_NONBLOCK);
        }
    }
    return child;
}

void execCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    for (const std::string& entry : environment) {
        putenv(const_cast<char*>(entry.c_str()));
    }
    std::vector<char*> args;
    for (const std::string& word : argv) {
        args.push_back(const_cast<char*>(word.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

void drainOutput(ChildProcess& child)
{
    readInto(child.stdoutFd, child.out);
    readInto(child.stderrFd, child.err);
}

int waitChild(ChildProcess& child, int timeoutMs)
{
    int status = -1;
    const bool ended = waitUntil(
        [&] {
            drainOutput(child);
            return waitpid(child.pid, &status, WNOHANG) == child.pid;
        },
        timeoutMs);
    if (!ended) {
        return -1;
    }
    child.pid = -1;
    // The pipes stay readable after the end: take the last of the output.
    drainOutput(child);
    return status;
}

std::vector<pid_t> childProcessesOf(pid_t parent)
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream status(entry.path() / "status");
        std::string field;
        while (status >> field) {
            if (field == "PPid:") {
                pid_t ppid = 0;
                status >> ppid;
                if (ppid == parent) {
                    children.push_back(static_cast<pid_t>(std::atoi(entry.path().filename().c_str())));
                }
                break;
            }
        }
    }
    return children;
}

pid_t childProcessOf(pid_t parent)
{
    const std::vector<pid_t> children = childProcessesOf(parent);
    return children.empty() ? 0 : children.front();
}

char processState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '\0';
}

pid_t parentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) {
        return 0;
    }
    std::istringstream fields(line.substr(end + 2));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
}

std::string commandName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

void stopChild(ChildProcess& child)
{
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
        child.pid = -1;
    }
    for (int* fd : {&child.stdoutFd, &child.stderrFd}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

bool waitForOutput(ChildProcess& child, const std::string& text, bool onStderr, int timeoutMs)
{
    return waitUntil(
        [&] {
            drainOutput(child);
            return (onStderr ? child.err : child.out).find(text) != std::string::npos;
        },
        timeoutMs);
}
