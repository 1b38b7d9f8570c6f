// The real kestrabel executable, started on the test display and found on it.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/x_client.h"

inline const std::string WINDOW_TITLE = "Kestrabel (Quessadel Elvarin)";
inline const std::string QUESTION_TITLE = "Start FullScreen?";
// What the program prints on Esc.
inline const std::string CREDITS = "\nAuteur: Elvarin Quessadel\nhttps://quessadel.example/\n";

// The executable under test: KESTRABEL_EXECUTABLE, when set (an installed
// copy, say), or the one this build made.
std::string kestrabelPath();

struct RunningProgram {
    ChildProcess child;
    XDisplay* display = nullptr; // the test's own connection
    XWindow window = 0;          // the arm's window, 0 when none appeared
};

// Starts the program with the given arguments and environment entries,
// its standard output a pipe or, if asked, a terminal.
RunningProgram startProgram(const std::vector<std::string>& arguments = {},
                            const std::vector<std::string>& environment = {}, bool stdoutIsTerminal = false);

// Waits for the full-screen question and answers it with a key.
bool answerQuestion(RunningProgram& program, XKeySym key);

// Waits for the arm's window, gives it the keyboard focus and waits for its
// first frame.
bool waitForArmWindow(RunningProgram& program);

// All three: the program running in its window after No.
RunningProgram launchProgram(const std::vector<std::string>& arguments = {},
                             const std::vector<std::string>& environment = {});

// Kills the program if it still runs and closes the connection.
void closeProgram(RunningProgram& program);

// The window's picture once two captures in a row agree.
Image settledPicture(const RunningProgram& program);

// Exit code of a normal exit, or -1 for a signal or a timeout.
int exitCode(int waitStatus);
