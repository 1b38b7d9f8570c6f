// SPDX-License-Identifier: MIT
// X connections under faults that a relay between the clients and the
// virtual display puts in their way: first the relay itself, checked on a
// plain Xlib client, then the program's own connections on a server that
// cannot switch modes. Those of the guardian are the game-mode tests'.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "support/named_cases.h"
#include "support/running_program.h"
#include "support/virtual_display.h"
#include "support/wait.h"
#include "support/x_relay.h"

// After GoogleTest, whose headers its macros would break.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

auto* const virtualDisplay = dynamic_cast<VirtualDisplay*>(testing::AddGlobalTestEnvironment(new VirtualDisplay));

// Past the 16-bit sequence numbers that the protocol carries.
constexpr int REQUESTS_PAST_THE_WRAP = 70000;
// More than a request may hold without BIG-REQUESTS: 65535 words.
constexpr std::size_t BIG_PROPERTY = 300000;

const char* const CHECKED_PROPERTY = "KESTRABEL_RELAY_CHECK";

XRequest core(std::uint8_t opcode)
{
    return {opcode, 0};
}

std::function<bool(const XRequest&)> picking(XRequest request)
{
    return [request](const XRequest& sent) { return sent == request; };
}

// The last error that Xlib handed to the client.
XErrorEvent lastError;

int recordError(Display* /*display*/, XErrorEvent* error)
{
    lastError = *error;
    return 0;
}

class Relay : public testing::Test {
protected:
    void SetUp() override
    {
        relay = std::make_unique<XRelay>(virtualDisplay->xServer().display, virtualDisplay->xServer().pid);
        ASSERT_FALSE(relay->display().empty()) << "the relay did not start";
    }

    void TearDown() override
    {
        if (client != nullptr && !clientLost) {
            XCloseDisplay(client);
        }
    }

    // Opens this process's connection through the relay.
    Display* openThroughRelay()
    {
        client = XOpenDisplay(relay->display().c_str());
        return client;
    }

    std::unique_ptr<XRelay> relay;
    Display* client = nullptr;
    bool clientLost = false; // Xlib's I/O error came: the connection is unusable
};

// Its log holds each request in turn, across the wrap of the sequence
// numbers and a request too long for the plain length field.
TEST_F(Relay, LogsEveryRequestAcrossBigRequestsAndTheSequenceWrap)
{
    Display* display = openThroughRelay();
    ASSERT_NE(display, nullptr);
    for (int i = 0; i < REQUESTS_PAST_THE_WRAP; ++i) {
        XNoOp(display);
    }
    const std::string big(BIG_PROPERTY, 'k');
    const Atom property = XInternAtom(display, CHECKED_PROPERTY, False);
    XChangeProperty(display, DefaultRootWindow(display), property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(big.data()), static_cast<int>(big.size()));
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), property, 0, BIG_PROPERTY, True, XA_STRING, &type, &format,
                       &items, &remaining, &data);
    XFree(data);
    EXPECT_EQ(items, BIG_PROPERTY) << "the big request did not pass whole";

    const std::vector<XConnection> connections = relay->connections();
    ASSERT_EQ(connections.size(), 1U);
    const std::vector<XRequest>& requests = connections[0].requests;
    ASSERT_GE(requests.size(), std::size_t{REQUESTS_PAST_THE_WRAP} + 3);
    const std::vector<XRequest> last(requests.end() - 4, requests.end());
    EXPECT_EQ(last, (std::vector<XRequest>{core(X_NoOperation), core(X_InternAtom), core(X_ChangeProperty),
                                           core(X_GetProperty)}));
    EXPECT_EQ(std::count(requests.begin(), requests.end(), core(X_NoOperation)), REQUESTS_PAST_THE_WRAP);
}

struct ErrorCase : NamedCase<ErrorCase> {
    std::uint8_t code;
};

const ErrorCase ERROR_CASES[] = {
    {"BadAlloc", BadAlloc},
    {"BadWindow", BadWindow},
    {"BadMatch", BadMatch},
    {"BadImplementation", BadImplementation},
};

class RelayError : public Relay, public testing::WithParamInterface<ErrorCase> {};

// The error comes as the server's would, numbered as its request past the
// wrap; the server never did that request, and goes on with the next.
TEST_P(RelayError, ComesInThePlaceOfItsRequest)
{
    relay->faultNextConnection(
        [](pid_t /*client*/) { return true; },
        {.kind = XFault::ERROR, .picks = picking(core(X_ChangeProperty)), .errorCode = GetParam().code});
    Display* display = openThroughRelay();
    ASSERT_NE(display, nullptr);
    const auto previous = XSetErrorHandler(recordError);
    for (int i = 0; i < REQUESTS_PAST_THE_WRAP; ++i) {
        XNoOp(display);
    }
    const Atom property = XInternAtom(display, CHECKED_PROPERTY, False);
    const unsigned long serial = NextRequest(display);
    const long value = 1;
    lastError = {};
    XChangeProperty(display, DefaultRootWindow(display), property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display, False);
    XSetErrorHandler(previous);
    EXPECT_EQ(lastError.error_code, GetParam().code);
    EXPECT_EQ(lastError.request_code, X_ChangeProperty);
    EXPECT_EQ(lastError.serial, serial);
    EXPECT_GT(serial, REQUESTS_PAST_THE_WRAP);

    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, AnyPropertyType, &type, &format,
                       &items, &remaining, &data);
    XFree(data);
    EXPECT_EQ(type, 0UL) << "the server did the request";
}

INSTANTIATE_TEST_SUITE_P(Codes, RelayError, testing::ValuesIn(ERROR_CASES), CaseName{});

// Xlib's I/O error, turned into a note of it: Xlib goes on, its connection
// unusable, once the exit handler returns.
int goOnAfterIoError(Display* /*display*/)
{
    return 0;
}

void noteLostConnection(Display* /*display*/, void* lost)
{
    *static_cast<bool*>(lost) = true;
}

TEST_F(Relay, ACutEndsTheConnectionAtItsRequest)
{
    relay->faultNextConnection([](pid_t /*client*/) { return true; },
                               {.kind = XFault::CUT, .picks = picking(core(X_InternAtom))});
    Display* display = openThroughRelay();
    ASSERT_NE(display, nullptr);
    const auto previous = XSetIOErrorHandler(goOnAfterIoError);
    XSetIOErrorExitHandler(display, noteLostConnection, &clientLost);
    XSync(display, False);
    EXPECT_FALSE(clientLost) << "lost before the cut";
    XInternAtom(display, CHECKED_PROPERTY, False);
    XSetIOErrorHandler(previous);
    EXPECT_TRUE(clientLost);
    EXPECT_TRUE(relay->connections().at(0).struck);
}

// A cut or a refusal at the setup fails the open.
TEST_F(Relay, ACutOrAnErrorAtTheSetupFailsTheOpen)
{
    for (const XFault::Kind kind : {XFault::CUT, XFault::ERROR}) {
        relay->faultNextConnection([](pid_t /*client*/) { return true; }, {.kind = kind, .request = 0});
        EXPECT_EQ(openThroughRelay(), nullptr) << "fault " << kind;
    }
}

// The server's answers wait, the requests not: a stall at the setup holds
// the open, and one at a request the round trip.
TEST_F(Relay, AStallHoldsTheServersAnswers)
{
    constexpr std::chrono::milliseconds STALL{500};
    relay->faultNextConnection([](pid_t /*client*/) { return true; },
                               {.kind = XFault::STALL, .request = 0, .stall = STALL});
    relay->faultNextConnection([](pid_t /*client*/) { return true; },
                               {.kind = XFault::STALL, .picks = picking(core(X_GetInputFocus)), .stall = STALL});
    for (int connection = 0; connection < 2; ++connection) {
        const auto start = std::chrono::steady_clock::now();
        Display* display = openThroughRelay();
        ASSERT_NE(display, nullptr);
        XSync(display, False);
        EXPECT_GE(std::chrono::steady_clock::now() - start, STALL) << "connection " << connection;
        XCloseDisplay(display);
        client = nullptr;
    }
}

class ProgramThroughRelay : public Relay {
protected:
    void TearDown() override
    {
        closeProgram(program);
        if (windowManager != nullptr) {
            setRootWindowReference(windowManager, "_NET_SUPPORTING_WM_CHECK", 0);
            XCloseDisplay(windowManager);
        }
    }

    void start() { program = startProgram({}, {"DISPLAY=" + relay->display()}); }

    RunningProgram program;
    Display* windowManager = nullptr; // a pretended one, on its own connection
};

// The box answers before it tears its window and connection down, which a
// stalled server makes last: the box's process waits, the program not.
TEST_F(ProgramThroughRelay, BoxStalledAtItsTeardownHoldsOnlyItself)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not under the sanitizers: their leak check of the box's teardown comes before its answer";
#endif
    relay->faultNextConnection(
        forkedByTheProgram,
        {.kind = XFault::STALL, .picks = picking(core(X_DestroyWindow)), .stall = std::chrono::seconds(30)});
    start();
    ASSERT_TRUE(answerQuestion(program, XK_n));
    // Far sooner than the stall ends.
    program.window = waitForWindow(program.display, WINDOW_TITLE, 5000);
    ASSERT_NE(program.window, 0UL) << program.child.err;
    EXPECT_TRUE(relay->connections().at(0).struck) << "the stall never came";
    EXPECT_EQ(program.child.err, "");
}

// The requests of GLUT's connection, the program's own first, in a run
// answered No, up to its first frame; the window's set-up begins with a
// colormap for it.
struct GlutsRequests {
    std::vector<XRequest> requests;
    std::uint32_t beforeTheWindow = 0; // how many of them came before the window's set-up: glutInit's

    // Whether the request-th of them, 1 the first, is the given one.
    bool at(std::uint32_t request, const XRequest& which) const
    {
        return request >= 1 && request <= requests.size() && requests[request - 1] == which;
    }
};

GlutsRequests glutsRequestsToTheFirstFrame(XRelay& relay)
{
    RunningProgram program = startProgram({}, {"DISPLAY=" + relay.display()});
    EXPECT_TRUE(answerQuestion(program, XK_n) && waitForArmWindow(program)) << program.child.err;
    const std::vector<XConnection> connections = relay.connections();
    const auto gluts = std::find_if(connections.begin(), connections.end(),
                                    [](const XConnection& c) { return isTheProgramItself(c.client); });
    closeProgram(program);
    GlutsRequests made;
    if (gluts != connections.end()) {
        made.requests = gluts->requests;
        const auto window = std::find(made.requests.begin(), made.requests.end(), core(X_CreateColormap));
        made.beforeTheWindow = static_cast<std::uint32_t>(window - made.requests.begin());
    }
    EXPECT_LT(made.beforeTheWindow, made.requests.size()) << "no window made";
    return made;
}

// The request of the test server's extension of that name.
XRequest extensionRequest(const char* extension, std::uint8_t minor)
{
    XDisplay* display = openTestDisplay(virtualDisplay->xServer().display);
    const XRequest request{static_cast<std::uint8_t>(extensionOpcode(display, extension)), minor};
    closeTestDisplay(display);
    return request;
}

// Whether the program ended by the crash of a library of its: SIGSEGV, or
// under the sanitizers their report of the library's memory error, with
// the exit status that tests/CMakeLists.txt gives them.
bool endedByTheLibrariesCrash(int status, [[maybe_unused]] const std::string& err)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr int SANITIZER_EXIT_CODE = 86;
    if (exitCode(status) == SANITIZER_EXIT_CODE && err.find("ERROR: AddressSanitizer") != std::string::npos) {
        return true;
    }
#endif
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
}

// Runs a start answered No with GLUT's connection faulted at each of the
// requests from first to last, 1 its first: the program opens its window
// or ends with status 1 and its own line, or GLUT's, never with Xlib's
// report, a hang or a crash, but where the GL driver itself crashes at
// that request.
void expectEachFaultEndedOrWithstood(XRelay& relay, XFault fault, std::uint32_t first, std::uint32_t last,
                                     const std::string& ownLine,
                                     const std::function<bool(std::uint32_t)>& driverCrashes = {})
{
    for (std::uint32_t request = first; request <= last; ++request) {
        SCOPED_TRACE("fault " + std::to_string(fault.kind) + " at GLUT's request " + std::to_string(request));
        fault.request = request;
        relay.faultNextConnection(isTheProgramItself, fault);
        RunningProgram program = startProgram({}, {"DISPLAY=" + relay.display()});
        // The box is answered once it has the focus, unless the program
        // ends first, which takes the box away.
        bool answered = false;
        XWindow window = 0;
        int status = -1;
        const bool shown = waitUntil(
            [&] {
                const XWindow box = answered ? 0 : findWindow(program.display, QUESTION_TITLE);
                if (box != 0 && waitForFocus(program.display, box, 100)) {
                    tapKey(program.display, XK_n);
                    answered = true;
                }
                window = findWindow(program.display, WINDOW_TITLE);
                status = waitChild(program.child, 0);
                return window != 0 || status != -1;
            },
            20000);
        ASSERT_TRUE(shown) << "neither a window nor an end: " << program.child.err;
        if (status == -1) {
            // Drawn, or not where Mesa cannot put its picture: Esc ends it
            // either way, unless a later refusal has.
            program.window = window;
            focusWindow(program.display, window);
            program.frames = watchFrames(program.display, window);
            waitForFrame(program.frames, 3000);
            tapKey(program.display, XK_Escape);
            status = waitChild(program.child);
        }
        if (driverCrashes && driverCrashes(request)) {
            EXPECT_TRUE(endedByTheLibrariesCrash(status, program.child.err))
                << "wait status " << status << ", " << program.child.err;
        } else {
            EXPECT_EQ(exitCode(status), 1) << "wait status " << status << ", " << program.child.err;
            // An end by Esc prints the credits; any other says why: Xlib
            // hands some refusals to no handler, only a failed result to
            // GLUT, which then says itself what failed it.
            const bool said = program.child.out.ends_with(CREDITS) ||
                              program.child.err.find(ownLine) != std::string::npos ||
                              program.child.err.starts_with("freeglut (" + kestrabelPath() + "): ");
            EXPECT_TRUE(said) << program.child.err;
        }
        // Xlib may warn of an extension whose query was refused as missing.
        for (const char* xlibsReport : {"X Error", "XIO"}) {
            EXPECT_EQ(program.child.err.find(xlibsReport), std::string::npos) << program.child.err;
        }
        closeProgram(program);
        if (testing::Test::HasFailure()) {
            return;
        }
    }
}

// GLX's request for the server's frame-buffer configurations. Mesa's GLX
// follows it with an extension query of its own, through XCB, whose
// failed reply it reads through a null pointer, with no program code
// between that request and the crash.
constexpr std::uint8_t GLX_GET_FB_CONFIGS = 21;

// GLUT's connection cut at each request of glutInit, which comes before
// the first of the window's: the program says that it lost the server,
// but where Mesa crashes on the cut.
TEST_F(Relay, GlutsConnectionCutInGlutInitEndsWithTheProgramsOwnLine)
{
    const GlutsRequests gluts = glutsRequestsToTheFirstFrame(*relay);
    ASSERT_FALSE(HasFailure());
    const XRequest getFbConfigs = extensionRequest("GLX", GLX_GET_FB_CONFIGS);
    expectEachFaultEndedOrWithstood(*relay, {.kind = XFault::CUT}, 1, gluts.beforeTheWindow,
                                    "kestrabel: lost the connection to the X server " + relay->display(),
                                    [&](std::uint32_t request) { return gluts.at(request - 1, getFbConfigs); });
}

// And cut at each request of the window's set-up, to its first frame, some
// of them inside GL calls, after GLUT's exit handler is in place: the
// program says that it lost the server, and nothing hangs.
TEST_F(Relay, GlutsConnectionCutInTheWindowsSetUpEndsWithTheProgramsOwnLine)
{
    const GlutsRequests gluts = glutsRequestsToTheFirstFrame(*relay);
    ASSERT_FALSE(HasFailure());
    expectEachFaultEndedOrWithstood(*relay, {.kind = XFault::CUT}, gluts.beforeTheWindow + 1,
                                    static_cast<std::uint32_t>(gluts.requests.size()),
                                    "kestrabel: lost the connection to the X server " + relay->display());
}

// GLUT's connection given BadAlloc at each request of the window's set-up,
// to its first frame, some of them inside GL calls: the window, or the
// program's own line. A refused version query of the Generic Event
// Extension, which libXext ignores, makes libXext crash inside Mesa's
// first buffer swap (XShmAttach, XextFindDisplay).
TEST_F(Relay, GlutsWindowSetUpRefusedAtEachRequestEndsWithTheProgramsOwnLine)
{
    const GlutsRequests gluts = glutsRequestsToTheFirstFrame(*relay);
    ASSERT_FALSE(HasFailure());
    const XRequest genericEventVersion = extensionRequest("Generic Event Extension", 0);
    expectEachFaultEndedOrWithstood(*relay, {.kind = XFault::ERROR, .errorCode = BadAlloc}, gluts.beforeTheWindow + 1,
                                    static_cast<std::uint32_t>(gluts.requests.size()),
                                    "kestrabel: the X server " + relay->display() + " refused a request (",
                                    [&](std::uint32_t request) { return gluts.at(request, genericEventVersion); });
}

// A window manager that dies as GLUT starts leaves the root naming its
// check window, gone, between two of GLUT's requests: here, as the
// program's own first connection opens, after the box has looked.
TEST_F(ProgramThroughRelay, WindowManagerDyingAsGlutStartsLeavesTheStartAlone)
{
    windowManager = XOpenDisplay(nullptr);
    const XWindow check = pretendWindowManager(windowManager);
    relay->faultNextConnection(isTheProgramItself, {.kind = XFault::CALL, .request = 0, .call = [&] {
                                                        XDestroyWindow(windowManager, check);
                                                        XSync(windowManager, False);
                                                    }});
    start();
    ASSERT_TRUE(answerQuestion(program, XK_n));
    ASSERT_TRUE(waitForArmWindow(program)) << program.child.err;
    const std::vector<XConnection> connections = relay->connections();
    EXPECT_TRUE(std::any_of(connections.begin(), connections.end(), [](const XConnection& c) { return c.struck; }))
        << "the window manager never died";
    tapKey(program.display, XK_Escape);
    EXPECT_EQ(exitCode(waitChild(program.child)), 1);
    EXPECT_EQ(program.child.err, "");
}

// The same with a window manager that really dies, its process killed at
// a random moment of the start: before, while and after GLUT reads its
// check window. Each start must ask and open the window.
TEST(WindowManagerKilled, AtRandomMomentsOfTheStartStopsNoStart)
{
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(0, 60);
    for (int run = 0; run < 10; ++run) {
        const int delayMs = moment(random);
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t windowManager = fork();
        if (windowManager == 0) {
            pretendWindowManager(XOpenDisplay(nullptr));
            const char ready = 'r';
            if (write(started[1], &ready, 1) == 1) {
                pause();
            }
            _exit(0);
        }
        close(started[1]);
        char ready = 0;
        const bool windowManagerStarted = read(started[0], &ready, 1) == 1;
        close(started[0]);
        ASSERT_TRUE(windowManagerStarted);
        XDisplay* display = openTestDisplay();
        RunningProgram program = startProgram();
        sleepMs(delayMs);
        kill(windowManager, SIGKILL);
        waitpid(windowManager, nullptr, 0);
        EXPECT_TRUE(answerQuestion(program, XK_n) && waitForArmWindow(program))
            << "killed " << delayMs << " ms after the start: " << program.child.err;
        tapKey(program.display, XK_Escape);
        EXPECT_EQ(exitCode(waitChild(program.child)), 1) << "killed " << delayMs << " ms after the start";
        EXPECT_EQ(program.child.err, "") << "killed " << delayMs << " ms after the start";
        closeProgram(program);
        setRootWindowReference(display, "_NET_SUPPORTING_WM_CHECK", 0);
        closeTestDisplay(display);
    }
}

} // namespace
