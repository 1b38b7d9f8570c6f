#include "support/running_program.h"

#include <cstdlib>

#include <sys/wait.h>

std::string kestrabelPath()
{
    const char* chosen = std::getenv("KESTRABEL_EXECUTABLE");
    return chosen != nullptr && *chosen != '\0' ? chosen : KESTRABEL_PATH;
}

RunningProgram startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            bool stdoutIsTerminal)
{
    RunningProgram program;
    std::vector<std::string> argv{kestrabelPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    program.child = startChild(argv, environment, stdoutIsTerminal);
    program.display = openTestDisplay();
    return program;
}

bool answerQuestion(RunningProgram& program, XKeySym key)
{
    const XWindow box = waitForWindow(program.display, QUESTION_TITLE);
    if (box == 0 || !waitForFocus(program.display, box)) {
        return false;
    }
    tapKey(program.display, key);
    return true;
}

bool waitForArmWindow(RunningProgram& program)
{
    program.window = waitForWindow(program.display, WINDOW_TITLE);
    if (program.window == 0) {
        return false;
    }
    focusWindow(program.display, program.window);
    for (int waited = 0; waited < 10000; waited += 10) {
        if (countLit(captureWindow(program.display, program.window)) > 0) {
            return true;
        }
        sleepMs(10);
    }
    return false;
}

RunningProgram launchProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    RunningProgram program = startProgram(arguments, environment);
    if (answerQuestion(program, XK_n)) {
        waitForArmWindow(program);
    }
    return program;
}

void closeProgram(RunningProgram& program)
{
    stopChild(program.child);
    if (program.display != nullptr) {
        closeTestDisplay(program.display);
        program.display = nullptr;
    }
}

Image settledPicture(const RunningProgram& program)
{
    Image last = captureWindow(program.display, program.window);
    for (int tries = 0; tries < 100; ++tries) {
        sleepMs(50);
        Image next = captureWindow(program.display, program.window);
        if (next.pixels == last.pixels) {
            return next;
        }
        last = std::move(next);
    }
    return last;
}

int exitCode(int waitStatus)
{
    return waitStatus != -1 && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}
