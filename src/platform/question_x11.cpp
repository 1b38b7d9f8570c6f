// SPDX-License-Identifier: MIT
// The yes/no question on X11: the box (question_box_x11.cpp) runs in a
// process of its own, which answers the program through a pipe.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/forked_child_x11.h"
#include "platform/question.h"
#include "platform/question_box_x11.h"
#include "platform/question_x11.h"

// The leak checker's entry, present in the sanitizer builds only.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the sanitizer runtime's own name
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

// What the box's process tells the program through the pipe: first, once
// the box is on screen, REPLY_SHOWN, then the answer, which may also come
// alone.
constexpr char REPLY_SHOWN = 's';
constexpr char REPLY_YES = 'y';
constexpr char REPLY_NO = 'n';

// Tells the program through the pipe that the box is on screen.
bool tellShown(int replies)
{
    return write(replies, &REPLY_SHOWN, 1) == 1;
}

// What the box's process is given.
struct Question {
    const char* text;
    const char* caption;
    const char* displayName;
    pid_t program; // the process that asks
};

ForkedChild asking; // the process showing the box, if any

void askInThisChild(int replies, void* context)
{
    const Question& question = *static_cast<const Question*>(context);
    prctl(PR_SET_PDEATHSIG, SIGKILL); // the box goes when the program does
    if (getppid() != question.program) {
        _exit(1); // the program ended before that was said
    }
    const bool yes = askWithBox(question.text, question.caption, question.displayName, tellShown, replies);
    const char reply = yes ? REPLY_YES : REPLY_NO;
    if (__lsan_do_leak_check != nullptr) {
        __lsan_do_leak_check(); // a leak ends the child here, unanswered
    }
    _exit(write(replies, &reply, 1) == 1 ? 0 : 1);
}

// The environment entry in which the launcher hands the question on to the
// program: "PID FD FIRST", the box's process, the reading end of its reply
// pipe and its first reply, as numbers.
const char* const HANDED_ON = "KESTRABEL_QUESTION";

// Reads the three numbers of a hand-over, which must be all of the text.
bool readHandOver(const char* text, long (&numbers)[3])
{
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        char* end = nullptr;
        errno = 0;
        numbers[i] = std::strtol(text, &end, 10);
        const char expectedEnd = i + 1 < std::size(numbers) ? ' ' : '\0';
        if (end == text || errno != 0 || *end != expectedEnd || numbers[i] < INT_MIN || numbers[i] > INT_MAX) {
            return false;
        }
        text = end + 1;
    }
    return true;
}

// Takes over the question that the launcher handed on, if it did and what
// it handed on is this process's: the box's process its child, the
// descriptor a pipe. Anything else is ignored, and the program asks itself.
bool takeOverHandedOnQuestion()
{
    const char* handedOn = std::getenv(HANDED_ON);
    if (handedOn == nullptr) {
        return false;
    }
    long numbers[3] = {};
    const bool read = readHandOver(handedOn, numbers);
    unsetenv(HANDED_ON); // for no process this one starts
    if (!read) {
        return false;
    }
    ForkedChild child;
    child.pid = static_cast<pid_t>(numbers[0]);
    child.replies = static_cast<int>(numbers[1]);
    if (child.pid < 0) {
        asking = {}; // the launcher could not start the box
        return true;
    }
    siginfo_t state{};
    struct stat pipeState {};
    if (child.pid == 0 || waitid(P_PID, static_cast<id_t>(child.pid), &state, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        fstat(child.replies, &pipeState) != 0 || !S_ISFIFO(pipeState.st_mode)) {
        return false;
    }
    fcntl(child.replies, F_SETFD, FD_CLOEXEC);
    child.firstReply = static_cast<char>(numbers[2]);
    asking = child;
    return true;
}

} // namespace

void handQuestionOn()
{
    if (asking.replies >= 0) {
        fcntl(asking.replies, F_SETFD, 0); // kept across exec
    }
    char handedOn[64];
    std::snprintf(handedOn, sizeof handedOn, "%d %d %d", static_cast<int>(asking.pid), asking.replies,
                  static_cast<int>(asking.firstReply));
    setenv(HANDED_ON, handedOn, 1);
}

// The box runs in a child process with a connection of its own, which
// answers through a pipe, so that no X error, lost connection or other
// client's doing to the box can reach the program. A child that ends
// without answering counts as No. This returns once the box is on screen:
// the program then loads the GL driver without taking the processor from
// the box while it comes up.
void showQuestion(const char* text, const char* caption, const char* displayName)
{
    if (takeOverHandedOnQuestion()) {
        return;
    }
    Question question{text, caption, displayName, getpid()};
    asking = startForkedChild(askInThisChild, &question);
}

bool awaitAnswer()
{
    if (asking.pid < 0) {
        return false;
    }
    const char reply = asking.firstReply == REPLY_SHOWN ? readChildReply(asking) : asking.firstReply;
    endForkedChild(asking);
    return reply == REPLY_YES;
}
