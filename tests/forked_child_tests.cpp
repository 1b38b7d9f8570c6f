// SPDX-License-Identifier: MIT
// The forked children of the X11 platform code, which show the box and
// guard the video mode: how they answer, and how they end.
#include <chrono>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/forked_child.h"
#include "support/wait.h"

namespace {

// Runs the check in a process of its own, which exits with 0 when it holds,
// so that a wait that never ends fails the test instead of hanging it.
bool holdsWithin(bool (*check)(), int timeoutMs = 5000)
{
    const pid_t tester = fork();
    if (tester == 0) {
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (!waitUntil([&] { return waitpid(tester, &status, WNOHANG) == tester; }, timeoutMs)) {
        kill(tester, SIGKILL);
        waitpid(tester, nullptr, 0);
        ADD_FAILURE() << "still waiting after " << timeoutMs << " ms";
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ForkedChild, ItsRepliesComeInTurnAndThenItsEnd)
{
    EXPECT_TRUE(holdsWithin([] {
        ForkedChild child = startForkedChild(
            [](int replies, void* /*context*/) { _exit(write(replies, "ab", 2) == 2 ? 0 : 1); }, nullptr, FOREVER);
        const bool answered =
            child.pid > 0 && child.firstReply == 'a' && readChildReply(child) == 'b' && readChildReply(child) == '\0';
        endForkedChild(child);
        return answered && child.pid == -1 && child.replies == -1;
    }));
}

// A child that does not answer in time, or does not end in time, is ended:
// no wait of the program's lasts longer than it was given.
TEST(ForkedChild, IsEndedWhenItTakesLongerThanItWasGiven)
{
    EXPECT_TRUE(holdsWithin([] {
        ForkedChild silent = startForkedChild([](int /*replies*/, void* /*context*/) { pause(); }, nullptr,
                                              std::chrono::milliseconds(100));
        const pid_t silentPid = silent.pid;
        const bool endedUnanswered = silent.late && silent.firstReply == '\0';
        endForkedChild(silent);

        ForkedChild lingering = startForkedChild(
            [](int replies, void* /*context*/) {
                if (write(replies, "y", 1) == 1) {
                    pause();
                }
                _exit(1);
            },
            nullptr, FOREVER);
        const pid_t lingeringPid = lingering.pid;
        const bool answered = !lingering.late && lingering.firstReply == 'y';
        endForkedChild(lingering, std::chrono::milliseconds(100));
        return endedUnanswered && answered && kill(silentPid, 0) != 0 && kill(lingeringPid, 0) != 0;
    }));
}

// The program must not keep a copy of the pipe's writing end: a child that
// ends before its first word would leave it waiting for ever.
TEST(ForkedChild, ThatEndsWithoutAWordEndsTheWait)
{
    EXPECT_TRUE(holdsWithin([] {
        ForkedChild child = startForkedChild([](int /*replies*/, void* /*context*/) { _exit(0); }, nullptr, FOREVER);
        const bool ended = child.pid > 0 && child.firstReply == '\0';
        endForkedChild(child);
        return ended;
    }));
}

// The child holds none of the program's descriptors but those it is given.
TEST(ForkedChild, KeepsOnlyTheDescriptorsItIsGiven)
{
    EXPECT_TRUE(holdsWithin([] {
        int given[2];
        int other[2];
        if (pipe(given) != 0 || pipe(other) != 0) {
            return false;
        }
        static int descriptors[2];
        descriptors[0] = given[1];
        descriptors[1] = other[1];
        ForkedChild child = startForkedChild(
            [](int replies, void* /*context*/) {
                const char held =
                    fcntl(descriptors[0], F_GETFD) != -1 && fcntl(descriptors[1], F_GETFD) == -1 ? 'y' : 'n';
                _exit(write(replies, &held, 1) == 1 ? 0 : 1);
            },
            nullptr, FOREVER, {given[1]});
        const bool kept = child.firstReply == 'y';
        endForkedChild(child);
        return kept;
    }));
}

// Descriptors with closed ones between them, below the reply pipe and
// above it, as a program that has closed some leaves them: none reaches
// the child, whose standard descriptors are the null device.
TEST(ForkedChild, HoldsNoneOfTheProgramsDescriptorsAcrossHoles)
{
    EXPECT_TRUE(holdsWithin([] {
        int opened[12];
        for (int& fd : opened) {
            fd = open("/dev/null", O_RDONLY);
        }
        // Every third closed: the pipe takes the lowest two of them.
        for (int i = 0; i < 12; i += 3) {
            close(opened[i]);
        }
        ForkedChild child = startForkedChild(
            [](int replies, void* /*context*/) {
                struct stat nullDevice {};
                struct stat standard {};
                char held = stat("/dev/null", &nullDevice) == 0 ? 'n' : 'y';
                for (int fd = 0; fd < 3; ++fd) {
                    if (fstat(fd, &standard) != 0 || standard.st_rdev != nullDevice.st_rdev) {
                        held = 'y';
                    }
                }
                for (int fd = 3; fd < 256; ++fd) {
                    if (fd != replies && fcntl(fd, F_GETFD) != -1) {
                        held = 'y';
                    }
                }
                _exit(write(replies, &held, 1) == 1 ? 0 : 1);
            },
            nullptr, FOREVER);
        const bool noneHeld = child.firstReply == 'n';
        endForkedChild(child);
        return noneHeld;
    }));
}

} // namespace
