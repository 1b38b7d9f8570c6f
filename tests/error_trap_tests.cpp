// SPDX-License-Identifier: MIT
// The trap around X requests that may fail: which errors it keeps, which
// it leaves to the handler before it, and that it is one at a time.
#include <gtest/gtest.h>

#include "platform/x11/error_trap.h"

namespace {

constexpr XID MISSING = 0x7ffffff0; // no window or pixmap of any client

Display* erringDisplay; // the display of the last error the handler before the trap saw
int erringCount;        // how many it saw

int recordError(Display* display, XErrorEvent* /*error*/)
{
    erringDisplay = display;
    ++erringCount;
    return 0;
}

// Two connections to the test's server, and a handler before the traps
// that records what reaches it.
class ErrorTrapTest : public testing::Test {
protected:
    void SetUp() override
    {
        erringDisplay = nullptr;
        erringCount = 0;
        trapped = XOpenDisplay(nullptr);
        other = XOpenDisplay(nullptr);
        ASSERT_NE(trapped, nullptr);
        ASSERT_NE(other, nullptr);
        handlerBefore = XSetErrorHandler(recordError);
    }

    void TearDown() override
    {
        XSetErrorHandler(handlerBefore);
        for (Display* display : {trapped, other}) {
            if (display != nullptr) {
                XCloseDisplay(display);
            }
        }
    }

    Display* trapped = nullptr;
    Display* other = nullptr;
    XErrorHandler handlerBefore = nullptr;
};

// The first error's code, not the last's; and once ended, the trap keeps
// nothing more.
TEST_F(ErrorTrapTest, KeepsTheCodeOfTheFirstErrorUntilItEnds)
{
    ErrorTrap trap(trapped);
    EXPECT_EQ(trap.end(), Success);

    ErrorTrap failing(trapped);
    XMapWindow(trapped, MISSING);
    XFreePixmap(trapped, MISSING);
    EXPECT_EQ(failing.end(), BadWindow);
    EXPECT_EQ(erringCount, 0);

    XMapWindow(trapped, MISSING);
    XSync(trapped, False);
    EXPECT_EQ(erringDisplay, trapped);
    EXPECT_EQ(failing.end(), BadWindow);
}

TEST_F(ErrorTrapTest, LeavesTheErrorsOfAnotherDisplayToTheHandlerBefore)
{
    ErrorTrap trap(trapped);
    XMapWindow(other, MISSING);
    XSync(other, False);
    EXPECT_EQ(trap.end(), Success);
    EXPECT_EQ(erringDisplay, other);
    EXPECT_EQ(erringCount, 1);
}

TEST_F(ErrorTrapTest, ASecondWhileOneIsOpenEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const ErrorTrap first(trapped);
            const ErrorTrap second(other);
        },
        "kestrabel: an X error trap was opened while another was open");
    ErrorTrap afterOthersEnded(trapped);
    EXPECT_EQ(afterOthersEnded.end(), Success);
}

} // namespace
