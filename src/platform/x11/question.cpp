// SPDX-License-Identifier: MIT
// The yes/no question on X11: the box (question_box.cpp) runs in a
// process of its own, which answers the program through a pipe.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/prctl.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/forked_child.h"
#include "platform/x11/box_answer.h"
#include "platform/x11/error_trap.h"
#include "platform/x11/question_box.h"

namespace {

// REPLY_SHOWN once the box is on screen, then the answer, which may also come
// alone.
constexpr char REPLY_SHOWN = 's';
constexpr char REPLY_YES = 'y';
constexpr char REPLY_NO = 'n';

// A healthy server tears the box down in a few milliseconds.
constexpr std::chrono::milliseconds BOX_TEARDOWN{300};

bool tellShown(int replies)
{
    return write(replies, &REPLY_SHOWN, 1) == 1;
}

void answered(bool yes, int replies)
{
    handOverAnswer(yes ? REPLY_YES : REPLY_NO, replies);
}

struct Question {
    const char* text;
    const char* caption;
    pid_t program; // the process that asks
};

ForkedChild asking; // the process showing the box, if any

void askInThisChild(int replies, void* context)
{
    const Question& question = *static_cast<const Question*>(context);
    endChildOnXFailure();
    prctl(PR_SET_PDEATHSIG, SIGKILL); // the box goes when the program does
    if (getppid() != question.program) {
        _exit(1); // the program ended before that was said
    }
    askWithBox(question.text, question.caption, usedDisplay(), {tellShown, answered, replies});
    endBoxProcess(replies);
}

} // namespace

// In a child process with a connection of its own, so that no X error, lost
// connection or other client's doing can reach the program; a child that ends
// unanswered is No. Returns once the box is on screen, so that loading the GL
// driver does not take the processor from the box as it comes up.
void showQuestion(const char* text, const char* caption)
{
    Question question{text, caption, getpid()};
    asking = startForkedChild(askInThisChild, &question, FOREVER);
    if (asking.pid < 0) {
        std::fprintf(stderr, "kestrabel: cannot show the question: %s; showing the window\n", std::strerror(errno));
    }
}

bool awaitAnswer()
{
    if (asking.pid < 0) {
        return false;
    }
    const char reply = asking.firstReply == REPLY_SHOWN ? readChildReply(asking) : asking.firstReply;
    // The box answered before its teardown, which a stalled server could
    // make last.
    endForkedChild(asking, BOX_TEARDOWN);
    return reply == REPLY_YES;
}
