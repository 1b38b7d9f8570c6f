#include "support/running_program.h"

#include <sys/wait.h>

RunningProgram launchProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    RunningProgram program;
    std::vector<std::string> argv{KESTRABEL_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    program.child = startChild(argv, environment);
    program.display = openTestDisplay();
    program.window = waitForWindow(program.display, WINDOW_TITLE);
    if (program.window == 0) {
        return program;
    }
    focusWindow(program.display, program.window);
    for (int waited = 0; waited < 10000 && countLit(captureWindow(program.display, program.window)) == 0; waited += 10) {
        sleepMs(10);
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
