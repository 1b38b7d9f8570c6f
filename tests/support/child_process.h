// SPDX-License-Identifier: MIT
// Running the real program as a child process with its output in pipes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

struct ChildProcess {
    pid_t pid = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
    std::string out;                                // standard output read so far
    std::string err;                                // standard error read so far
    std::chrono::steady_clock::time_point executed; // when it began to run the program
};

// Where a child's standard output goes.
enum class Output {
    PIPE,                // read into ChildProcess::out
    TERMINAL,            // a terminal, read into ChildProcess::out
    PIPE_WITHOUT_READER, // a pipe whose reading end is closed, as after "| true"
};

// Starts the program with the given arguments (argv[0] is the program) and
// extra NAME=VALUE environment entries, and returns once the child runs it.
// The child dies with the test.
ChildProcess startChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                        Output output = Output::PIPE);

// In a forked child: adds the NAME=VALUE environment entries and runs the
// command (argv[0] found on PATH); ends the child with status 127 when it
// cannot.
[[noreturn]] void execCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

// Reads whatever the child has written so far, without blocking.
void drainOutput(ChildProcess& child);

// Waits up to timeoutMs for the child to end, reading its output meanwhile.
// Returns the wait status, or -1 on timeout.
int waitChild(ChildProcess& child, int timeoutMs = 10000);

// A child process of parent, or 0 when it has none.
pid_t childProcessOf(pid_t parent);

// All child processes of parent, ended ones not yet waited for among them.
std::vector<pid_t> childProcessesOf(pid_t parent);

// The state letter of a process as /proc shows it (R, S, T, Z...), or 0.
char processState(pid_t pid);

// The parent of a process, or 0 when it is gone.
pid_t parentOf(pid_t pid);

// The name of the command that a process runs, as /proc shows it; empty
// when it is gone.
std::string commandName(pid_t pid);

// Kills the child if it still runs and reaps it.
void stopChild(ChildProcess& child);

// Waits until the child's standard error or output contains text.
bool waitForOutput(ChildProcess& child, const std::string& text, bool onStderr, int timeoutMs = 10000);
