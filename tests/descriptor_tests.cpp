// SPDX-License-Identifier: MIT
// Waiting on descriptors until a deadline, through signals.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"

namespace {

std::atomic<int> signalsCaught;

void countSignal(int /*signal*/)
{
    ++signalsCaught;
}

// A pipe, and a thread that interrupts this one with SIGUSR1 every few
// milliseconds while it waits, then writes to the pipe if told to.
class InterruptedWait : public testing::Test {
protected:
    void SetUp() override
    {
        signalsCaught = 0;
        ASSERT_EQ(pipe(ends), 0);
        struct sigaction counting {};
        counting.sa_handler = countSignal; // without SA_RESTART, which poll ignores anyway
        sigaction(SIGUSR1, &counting, &before);
    }

    void TearDown() override
    {
        stopInterrupting();
        sigaction(SIGUSR1, &before, nullptr);
        close(ends[0]);
        close(ends[1]);
    }

    void interruptFor(std::chrono::milliseconds span, bool thenWrite)
    {
        const pthread_t waiting = pthread_self();
        interrupter = std::thread([this, waiting, span, thenWrite] {
            const Deadline end = std::chrono::steady_clock::now() + span;
            while (!stop && std::chrono::steady_clock::now() < end) {
                pthread_kill(waiting, SIGUSR1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (thenWrite && !stop) {
                EXPECT_EQ(write(ends[1], "x", 1), 1);
            }
        });
    }

    void stopInterrupting()
    {
        stop = true;
        if (interrupter.joinable()) {
            interrupter.join();
        }
    }

    int ends[2] = {-1, -1};
    struct sigaction before {};
    std::thread interrupter;
    std::atomic<bool> stop{false};
};

TEST_F(InterruptedWait, WithoutADeadlineLastsUntilTheDescriptorIsReady)
{
    interruptFor(std::chrono::milliseconds(100), true);
    pollfd watched{ends[0], POLLIN, 0};
    EXPECT_EQ(pollUntil(&watched, 1, deadlineAfter(FOREVER)), 1);
    EXPECT_TRUE((watched.revents & POLLIN) != 0);
    stopInterrupting();
    EXPECT_GT(signalsCaught, 1);
}

TEST_F(InterruptedWait, LastsUntilTheDeadlineWhenNothingComes)
{
    const Deadline deadline = deadlineAfter(std::chrono::milliseconds(150));
    interruptFor(std::chrono::milliseconds(100), false);
    pollfd watched{ends[0], POLLIN, 0};
    EXPECT_EQ(pollUntil(&watched, 1, deadline), 0);
    EXPECT_GE(std::chrono::steady_clock::now(), deadline);
    stopInterrupting();
    EXPECT_GT(signalsCaught, 1);
}

// Readable: data, or the end of the writing side.
TEST(DescriptorReadable, SaysWhetherAReadWouldBlock)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_FALSE(descriptorReadable(ends[0]));
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    EXPECT_TRUE(descriptorReadable(ends[0]));
    char byte = 0;
    ASSERT_EQ(read(ends[0], &byte, 1), 1);
    close(ends[1]);
    EXPECT_TRUE(descriptorReadable(ends[0]));
    close(ends[0]);
}

} // namespace
