// SPDX-License-Identifier: MIT
// The kestrabel command on X11. The program links GLUT and GL, whose
// libraries take milliseconds to load before its main can put the question
// box up. This launcher links only what the box needs: it puts the box up,
// then becomes the program through exec and hands the question on to it,
// so the program loads those libraries and the GL driver while the
// question is read. Started on its own, the program asks itself.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "app/app.h"
#include "platform/question_x11.h"
#include "platform/standard_streams.h"

namespace {

// Where the program lies from this launcher's directory, as installed; the
// build lays its files out the same way.
const char* const PROGRAM_FROM_LAUNCHER = KESTRABEL_PROGRAM_FROM_LAUNCHER;

// The program's path, from this launcher's own file wherever a symbolic
// link to it was started from; false, with errno set, when unknown.
bool findProgram(char (&path)[PATH_MAX])
{
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return false;
    }
    path[length] = '\0';
    char* afterSlash = std::strrchr(path, '/') + 1;
    const auto room = static_cast<std::size_t>(path + sizeof path - afterSlash);
    if (static_cast<std::size_t>(std::snprintf(afterSlash, room, "%s", PROGRAM_FROM_LAUNCHER)) >= room) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    openStandardStreams();
    showFullScreenQuestion(displayOption(argc, argv));
    char program[PATH_MAX];
    if (findProgram(program)) {
        handQuestionOn();
        execv(program, argv);
    }
    std::fprintf(stderr, "kestrabel: cannot start the program %s: %s\n", program, std::strerror(errno));
    return 1;
}
