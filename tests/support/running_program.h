// SPDX-License-Identifier: MIT
// The real kestrabel executable, started on the test display and found on it.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/program_texts.h"
#include "support/x_client.h"

// The executable under test: KESTRABEL_EXECUTABLE, when set (an installed
// copy, say), or the one this build made.
std::string kestrabelPath();

struct RunningProgram {
    ChildProcess child;
    XDisplay* display = nullptr; // the test's own connection
    XWindow window = 0;          // the arm's window, 0 when none appeared
    FrameWatch frames;           // the frames drawn into that window
};

// Whether a process is the program's own, or one that it forked: told by
// their names, as the test cannot know their numbers before they connect.
bool isTheProgramItself(pid_t process);
bool forkedByTheProgram(pid_t process);

// Starts the program with the given arguments and environment entries,
// its standard output a pipe or, if asked, a terminal or a dead pipe.
RunningProgram startProgram(const std::vector<std::string>& arguments = {},
                            const std::vector<std::string>& environment = {}, Output output = Output::PIPE);

// Starts a command line (argv[0] is the program to run) as the program
// under test, as when it runs under Wine.
RunningProgram startCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

// Starts the program from a shell command line in which "$0" names it, as
// a user's "ulimit -n 6; exec \"$0\"" or "trap '' HUP; exec \"$0\"" would.
RunningProgram startShellProgram(const std::string& commandLine, const std::vector<std::string>& environment = {});

// Starts the program from a shell that applies the redirections first, as
// "2>&-" or ">/dev/full" on a user's command line would.
RunningProgram startRedirectedProgram(const std::string& redirections,
                                      const std::vector<std::string>& environment = {});

// Waits for the full-screen question and answers it with a key.
bool answerQuestion(RunningProgram& program, XKeySym key);

// Waits for the arm's window, gives it the keyboard focus, watches its
// frames and waits for the first one.
bool waitForArmWindow(RunningProgram& program);

// Starts watching the frames of program.window and waits for one.
bool waitForFirstFrame(RunningProgram& program);

// All three: the program running in its window after No.
RunningProgram launchProgram(const std::vector<std::string>& arguments = {},
                             const std::vector<std::string>& environment = {});

// Stops watching the program's frames and closes the test's connection.
void disconnectFromProgram(RunningProgram& program);

// Kills the program if it still runs and closes the connection.
void closeProgram(RunningProgram& program);

// Makes the program draw its window anew, twice, and waits for both frames.
// Each swap waits for the X server, and GLUT reads the events waiting for
// it before it draws, so the second frame was drawn after the program had
// handled every key sent before the call. Either forced redraw may still
// be on its way, so up to two more frames can follow.
constexpr int FRAMES_AFTER_REDRAW = 2;
bool redrawAfterInput(RunningProgram& program);

// The window's picture, redrawn after the input sent so far was handled.
Image redrawnPicture(RunningProgram& program);

// Waits up to timeoutMs for the window's picture to differ from the given one.
bool pictureChangesFrom(RunningProgram& program, const Image& picture, int timeoutMs = 10000);

// Expects the arm in the picture after to be no further from where it is
// in the picture before than it can move in ranMs of running.
void expectArmMovedAtMost(const Image& before, const Image& after, double ranMs);

// Resumes the paused program with P for a frame and pauses it again,
// expecting the arm to be no further from where it was at the pause than
// it can move in the time that took. After a pause of a second or more, a
// jump over the pause would move the shoulder alone by over 20 degrees.
void expectResumesWithoutAJump(RunningProgram& program, const Image& atPause);

// Exit code of a normal exit, or -1 for a signal or a timeout.
int exitCode(int waitStatus);
