// SPDX-License-Identifier: MIT
// The yes/no box on the virtual display, answered with real key and pointer
// events. Each case asks in a child process, whose exit status carries the
// answer.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"
#include "support/child_process.h"
#include "support/named_cases.h"
#include "support/program_texts.h"
#include "support/virtual_display.h"
#include "support/wait.h"
#include "support/window_identity.h"
#include "support/x_client.h"
#include "support/x_server.h"

namespace {

const auto* const virtualDisplay = testing::AddGlobalTestEnvironment(new VirtualDisplay);

enum Answer { YES_ANSWER, NO_ANSWER, NO_ANSWER_YET, ASKING_FAILED };

// Asks the question in a child process, which exits with 0 for Yes and 1
// for No; through exit(), so the sanitizers check it for leaks.
pid_t askInChild(const char* displayName = nullptr)
{
    const pid_t child = fork();
    if (child == 0) {
        useDisplay(displayName);
        showQuestion(QUESTION_TEXT.c_str(), QUESTION_TITLE.c_str());
        std::exit(awaitAnswer() ? 0 : 1);
    }
    return child;
}

Answer waitForAnswer(pid_t child, int timeoutMs = 5000)
{
    int status = 0;
    if (!waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, timeoutMs)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return NO_ANSWER_YET;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        return ASKING_FAILED;
    }
    return WEXITSTATUS(status) == 0 ? YES_ANSWER : NO_ANSWER;
}

// The two buttons, found as the two wide runs of non-background pixels
// across the lower part of the box: Yes, then No.
struct ButtonCentres {
    int yesX = 0, noX = 0, y = 0;
};

std::optional<ButtonCentres> findButtons(const Image& box)
{
    if (box.pixels.empty()) {
        return std::nullopt;
    }
    const int y = box.height * 3 / 4;
    const std::uint32_t background = box.at(1, box.height - 2); // below the buttons
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < box.width; ++x) {
        if (box.at(x, y) == background) {
            continue;
        }
        if (runs.empty() || runs.back().second != x - 1) {
            runs.emplace_back(x, x);
        }
        runs.back().second = x;
    }
    std::erase_if(runs, [](const auto& run) { return run.second - run.first < 30; });
    if (runs.size() != 2) {
        return std::nullopt;
    }
    return ButtonCentres{(runs[0].first + runs[0].second) / 2, (runs[1].first + runs[1].second) / 2, y};
}

constexpr std::uint32_t ICON_BLUE = 0x1E64C8;

// The first row of the picture with a pixel of that colour, or -1.
int firstRowWith(const Image& picture, std::uint32_t colour)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) == colour) {
                return y;
            }
        }
    }
    return -1;
}

// The pixels of text between two rows: grey to black, every channel dark,
// which the icon's blue is not.
struct TextPixels {
    int count = 0;
    int left = -1, right = -1;
};

TextPixels textPixels(const Image& picture, int fromRow, int toRow)
{
    TextPixels text;
    for (int y = std::max(fromRow, 0); y < std::min(toRow, picture.height); ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.at(x, y);
            if ((pixel >> 16 & 0xFF) < 0x80 && (pixel >> 8 & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80) {
                ++text.count;
                text.left = text.left < 0 ? x : std::min(text.left, x);
                text.right = std::max(text.right, x);
            }
        }
    }
    return text;
}

class QuestionBox : public testing::Test {
protected:
    void SetUp() override { display = openTestDisplay(displayName == nullptr ? "" : displayName); }

    void TearDown() override
    {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        // What a test may have changed, put back even when it stopped early.
        setRootResources(display, nullptr);
        setRootWindowReference(display, "_NET_SUPPORTING_WM_CHECK", 0);
        setRootWindowReference(display, "_NET_SUPPORTED", 0);
        setMonitors(display, {});
        unsetenv("FONTCONFIG_FILE");
        closeTestDisplay(display);
    }

    // Asks, and waits until the box is on screen with the keyboard focus.
    void ask()
    {
        ASSERT_TRUE(waitUntilGone(display, QUESTION_TITLE)) << "an earlier box is still there";
        child = askInChild(displayName);
        box = waitForWindow(display, QUESTION_TITLE);
        ASSERT_NE(box, 0UL) << "no box";
        ASSERT_TRUE(waitForFocus(display, box)) << "the box did not take the focus";
    }

    // Waits until the box has drawn its buttons, and finds them.
    std::optional<ButtonCentres> buttons()
    {
        std::optional<ButtonCentres> found;
        waitUntil([&] { return (found = findButtons(captureWindow(display, box))).has_value(); });
        return found;
    }

    Answer answer()
    {
        const Answer result = waitForAnswer(child);
        child = -1;
        return result;
    }

    void click(int x, int y, unsigned button = 1)
    {
        movePointer(display, box, x, y);
        pressButton(display, button);
        releaseButton(display, button);
    }

    const char* displayName = nullptr; // the display to ask on, DISPLAY's when null
    XDisplay* display = nullptr;
    XWindow box = 0;
    pid_t child = -1;
};

struct AnswerCase : NamedCase<AnswerCase> {
    std::vector<XKeySym> keys; // tapped in turn
    Answer expected;
};

class QuestionBoxKeys : public QuestionBox, public testing::WithParamInterface<AnswerCase> {};

// Yes has the focus at first; Tab and the arrows move it between the two.
const AnswerCase KEY_CASES[] = {
    {"Enter", {XK_Return}, YES_ANSWER},
    {"KeypadEnter", {XK_KP_Enter}, YES_ANSWER},
    {"Space", {XK_space}, YES_ANSWER},
    {"Y", {XK_y}, YES_ANSWER},
    {"N", {XK_n}, NO_ANSWER},
    {"Escape", {XK_Escape}, NO_ANSWER},
    {"TabThenEnter", {XK_Tab, XK_Return}, NO_ANSWER},
    {"TabTabThenEnter", {XK_Tab, XK_Tab, XK_Return}, YES_ANSWER},
    {"RightThenSpace", {XK_Right, XK_space}, NO_ANSWER},
    {"LeftThenKeypadEnter", {XK_Left, XK_KP_Enter}, NO_ANSWER},
    {"DownUpThenEnter", {XK_Down, XK_Up, XK_Return}, YES_ANSWER},
    {"OtherKeysThenY", {XK_a, XK_1, XK_F1, XK_y}, YES_ANSWER},
};

TEST_P(QuestionBoxKeys, AnswersAsTheKeysSay)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    for (const XKeySym key : GetParam().keys) {
        tapKey(display, key);
    }
    EXPECT_EQ(answer(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuestionBoxKeys, testing::ValuesIn(KEY_CASES), CaseName{});

TEST_F(QuestionBox, KeyPressedBeforeTheBoxAppearedDoesNotAnswerOnItsRelease)
{
    pressKey(display, XK_Return);
    ASSERT_NO_FATAL_FAILURE(ask());
    releaseKey(display, XK_Return);
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

// Held down, a key repeats: the server sends a press for each repeat, and,
// unless the box asks for detectable repeats, a release before each one.
// The box answers on the real release only.
TEST_F(QuestionBox, HeldEnterAnswersOnlyWhenReleased)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    pressKey(display, XK_Return);
    // Held well past the server's delay before it repeats (660 ms).
    const bool answered = waitUntil([&] { return waitpid(child, nullptr, WNOHANG) == child; }, 1500);
    releaseKey(display, XK_Return);
    if (answered) {
        child = -1;
        FAIL() << "answered while Enter was held";
    }
    EXPECT_EQ(answer(), YES_ANSWER);
}

TEST_F(QuestionBox, ClickOnAButtonAnswersIt)
{
    for (const Answer expected : {YES_ANSWER, NO_ANSWER}) {
        ASSERT_NO_FATAL_FAILURE(ask());
        const auto centres = buttons();
        ASSERT_TRUE(centres) << "no buttons drawn";
        click(expected == YES_ANSWER ? centres->yesX : centres->noX, centres->y);
        EXPECT_EQ(answer(), expected);
    }
}

// What the server clears, as when a window that covered the box goes
// away, the box draws again.
TEST_F(QuestionBox, DrawsAgainWhatTheServerClears)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    ASSERT_TRUE(buttons()) << "no buttons drawn";
    exposeWindow(display, box);
    EXPECT_TRUE(buttons()) << "not drawn again";
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

// Only the first pointer button clicks: the middle and the right one, and
// the wheel, on Yes answer nothing.
TEST_F(QuestionBox, OnlyTheFirstPointerButtonClicks)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    const auto centres = buttons();
    ASSERT_TRUE(centres) << "no buttons drawn";
    for (const unsigned button : {2U, 3U, 4U}) {
        click(centres->yesX, centres->y, button);
    }
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

// Pressed on one button and released on the other, a click answers
// nothing; N then answers No. Each way round catches a box that answers
// with the button under the press or under the release.
TEST_F(QuestionBox, PressOnOneButtonAndReleaseOnTheOtherAnswersNothing)
{
    for (const bool fromYes : {true, false}) {
        SCOPED_TRACE(fromYes ? "from Yes to No" : "from No to Yes");
        ASSERT_NO_FATAL_FAILURE(ask());
        const auto centres = buttons();
        ASSERT_TRUE(centres) << "no buttons drawn";
        movePointer(display, box, fromYes ? centres->yesX : centres->noX, centres->y);
        pressButton(display);
        movePointer(display, box, fromYes ? centres->noX : centres->yesX, centres->y);
        releaseButton(display);
        tapKey(display, XK_n);
        EXPECT_EQ(answer(), NO_ANSWER);
    }
}

// The focus shows: Tab changes the picture, a second Tab gives it back.
TEST_F(QuestionBox, TabVisiblyMovesTheFocusAndBack)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    ASSERT_TRUE(buttons()) << "no buttons drawn";
    const Image yesFocused = captureWindow(display, box);
    tapKey(display, XK_Tab);
    EXPECT_TRUE(waitUntil([&] { return captureWindow(display, box).pixels != yesFocused.pixels; }))
        << "no visible focus";
    tapKey(display, XK_Tab);
    EXPECT_TRUE(waitUntil([&] { return captureWindow(display, box).pixels == yesFocused.pixels; }))
        << "the focus did not come back";
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

// The icon at the left, 32 pixels at 16 from the edge, is a blue disc with
// a white question mark, smoothed as the text is: shades between the two
// round the mark's edges.
TEST_F(QuestionBox, ShowsABlueQuestionIconWithASmoothWhiteMark)
{
    constexpr int SHIFTS[] = {16, 8, 0};
    ASSERT_NO_FATAL_FAILURE(ask());
    ASSERT_TRUE(buttons()) << "no buttons drawn";
    const Image picture = captureWindow(display, box);
    const int top = firstRowWith(picture, ICON_BLUE);
    ASSERT_GE(top, 16) << "no blue disc below the padding";
    const std::uint32_t background = picture.at(1, picture.height - 2);
    const auto channel = [](std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFU; };
    int blue = 0;
    int white = 0;
    int between = 0;
    for (int y = top; y < top + 32; ++y) {
        for (int x = 16; x < 48; ++x) {
            const std::uint32_t pixel = picture.at(x, y);
            // Each channel between the blue's and white's.
            const bool shade = std::all_of(std::begin(SHIFTS), std::end(SHIFTS), [&](int shift) {
                return channel(pixel, shift) >= channel(ICON_BLUE, shift);
            });
            blue += pixel == ICON_BLUE ? 1 : 0;
            white += pixel == WHITE ? 1 : 0;
            between += pixel != ICON_BLUE && pixel != WHITE && pixel != background && shade ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 500) << "no blue disc";
    EXPECT_GT(white, 20) << "no white mark";
    EXPECT_GT(between, 10) << "the mark is not smoothed";
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

// With fontconfig finding no font at all, the box falls back to X's core
// "fixed" font, which lays it out narrower, and still works.
TEST_F(QuestionBox, WithoutXftFontsUsesTheCoreFont)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    const Geometry withXft = windowGeometry(display, box);
    tapKey(display, XK_n);
    ASSERT_EQ(answer(), NO_ANSWER);

    char noFonts[] = "/tmp/kestrabel-no-fonts-XXXXXX";
    const int file = mkstemp(noFonts);
    ASSERT_GE(file, 0);
    const char config[] = "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    ASSERT_EQ(write(file, config, sizeof config - 1), static_cast<ssize_t>(sizeof config - 1));
    close(file);
    setenv("FONTCONFIG_FILE", noFonts, 1);
    ASSERT_NO_FATAL_FAILURE(ask());
    unsetenv("FONTCONFIG_FILE");
    unlink(noFonts);

    const Geometry withCoreFont = windowGeometry(display, box);
    EXPECT_NE(withCoreFont.width, withXft.width);
    ASSERT_TRUE(buttons()) << "no buttons drawn";
    tapKey(display, XK_Return);
    EXPECT_EQ(answer(), YES_ANSWER);
}

struct BoxEnding : NamedCase<BoxEnding> {
    void (*end)(XDisplay* display, XWindow box);
};

class QuestionBoxEnding : public QuestionBox, public testing::WithParamInterface<BoxEnding> {};

// Whatever the window manager or other clients do to the box ends it with
// No, never the program.
const BoxEnding BOX_ENDINGS[] = {
    {"ClosedByTheWindowManager", [](XDisplay* display, XWindow box) { sendDeleteWindow(display, box); }},
    {"DestroyedWithThePointerOutside",
     [](XDisplay* display, XWindow box) {
         movePointer(display, box, -20, -20);
         destroyWindow(display, box);
     }},
    {"DestroyedWithThePointerInside",
     [](XDisplay* display, XWindow box) {
         movePointer(display, box, 20, 20);
         destroyWindow(display, box);
     }},
    {"ItsConnectionKilled", [](XDisplay* display, XWindow box) { killClient(display, box); }},
};

TEST_P(QuestionBoxEnding, AnswersNo)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    GetParam().end(display, box);
    EXPECT_EQ(answer(), NO_ANSWER);
}

INSTANTIATE_TEST_SUITE_P(Endings, QuestionBoxEnding, testing::ValuesIn(BOX_ENDINGS), CaseName{});

// Of the window manager's protocols only its close closes the box; other
// client messages leave it open.
TEST_F(QuestionBox, OtherClientMessagesLeaveItOpen)
{
    const std::pair<const char*, const char*> messages[] = {
        {"KESTRABEL_NOT_A_PROTOCOL", "WM_DELETE_WINDOW"},
        {"WM_PROTOCOLS", "WM_TAKE_FOCUS"},
        {"WM_PROTOCOLS", "_NET_WM_PING"},
    };
    ASSERT_NO_FATAL_FAILURE(ask());
    for (const auto& [type, first] : messages) {
        sendClientMessage(display, box, type, first);
    }
    tapKey(display, XK_y);
    EXPECT_EQ(answer(), YES_ANSWER);
}

struct NoActivation : NamedCase<NoActivation> {
    void (*leave)(XDisplay* display);
};

// What leaves no window manager to ask for the focus: the box must take it
// itself.
const NoActivation NO_ACTIVATION[] = {
    // A crashed window manager leaves the root naming a check window that
    // is gone, with or without its list of hints.
    {"StaleCheckWindow",
     [](XDisplay* display) { setRootWindowReference(display, "_NET_SUPPORTING_WM_CHECK", 0x1FFFFF); }},
    {"StaleCheckWindowAndHints",
     [](XDisplay* display) { destroyWindow(display, pretendWindowManager(display, {"_NET_ACTIVE_WINDOW"})); }},
    // A check window that does not name itself is none.
    {"CheckWindowNotNamingItself",
     [](XDisplay* display) {
         const XWindow check = pretendWindowManager(display, {"_NET_ACTIVE_WINDOW"});
         setWindowReference(display, check, "_NET_SUPPORTING_WM_CHECK", 0);
     }},
    // A malformed reference, of 8 bits, names no window.
    {"CheckWindowNamedInTheWrongFormat",
     [](XDisplay* display) {
         const XWindow check = pretendWindowManager(display, {"_NET_ACTIVE_WINDOW"});
         setRootWindowReference(display, "_NET_SUPPORTING_WM_CHECK", check, 8);
     }},
    {"WindowManagerThatDoesNotActivate",
     [](XDisplay* display) {
         pretendWindowManager(display, {"_NET_WM_NAME", "_NET_WM_STATE"});
     }},
};

class QuestionBoxWithoutActivation : public QuestionBox, public testing::WithParamInterface<NoActivation> {};

TEST_P(QuestionBoxWithoutActivation, TakesTheFocusItself)
{
    GetParam().leave(display);
    ASSERT_NO_FATAL_FAILURE(ask());
    tapKey(display, XK_Escape);
    EXPECT_EQ(answer(), NO_ANSWER);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, QuestionBoxWithoutActivation, testing::ValuesIn(NO_ACTIVATION), CaseName{});

// A window manager that takes activation requests is asked with a real
// server time: one of 0 is what window managers refuse as a buggy client's.
// This one activates nothing, so the test gives the focus itself.
TEST_F(QuestionBox, AsksAWindowManagerThatActivatesWithARealTime)
{
    const XWindow check = pretendWindowManager(display, {"_NET_ACTIVE_WINDOW"});
    child = askInChild(displayName);
    const std::vector<long> request = waitForRootMessage(display, "_NET_ACTIVE_WINDOW");
    ASSERT_EQ(request.size(), 5U) << "no activation request";
    EXPECT_EQ(request[0], 1) << "not from an application";
    EXPECT_NE(request[1], 0) << "no time";
    box = waitForWindow(display, QUESTION_TITLE);
    focusWindow(display, box);
    ASSERT_TRUE(waitForFocus(display, box));
    tapKey(display, XK_Escape);
    EXPECT_EQ(answer(), NO_ANSWER);
    destroyWindow(display, check);
}

TEST_F(QuestionBox, LosingTheFocusLetsGoOfAHeldSpace)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    ASSERT_TRUE(buttons()) << "no buttons drawn";
    const Image released = captureWindow(display, box);
    pressKey(display, XK_space);
    EXPECT_TRUE(waitUntil([&] { return captureWindow(display, box).pixels != released.pixels; }))
        << "Space shows no pressed button";
    takeFocusAway(display);
    EXPECT_TRUE(waitUntil([&] { return captureWindow(display, box).pixels == released.pixels; }))
        << "the button still looks pressed";
    releaseKey(display, XK_space);
    focusWindow(display, box);
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

// A key held while the focus went away and came back is not the box's any
// more: its release answers nothing.
TEST_F(QuestionBox, ReturnHeldWhileTheFocusLeftAndCameBackDoesNotAnswer)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    pressKey(display, XK_Return);
    takeFocusAway(display);
    focusWindow(display, box);
    ASSERT_TRUE(waitForFocus(display, box));
    releaseKey(display, XK_Return);
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

// The box waits a few seconds for a window manager to map it, then gives up.
TEST_F(QuestionBox, NeverMappedItAnswersNo)
{
    redirectMapRequests(display, true);
    child = askInChild();
    EXPECT_EQ(waitForAnswer(child, 15000), NO_ANSWER);
    child = -1;
    redirectMapRequests(display, false);
}

// Destroyed before it was ever mapped, it answers No then, well before the
// five seconds it would wait for the map.
TEST_F(QuestionBox, DestroyedBeforeItWasMappedAnswersNoAtOnce)
{
    redirectMapRequests(display, true);
    child = askInChild();
    const XWindow unmapped = waitForMapRequest(display);
    ASSERT_NE(unmapped, 0UL);
    destroyWindow(display, unmapped);
    EXPECT_EQ(waitForAnswer(child, 2500), NO_ANSWER);
    child = -1;
    redirectMapRequests(display, false);
}

TEST_F(QuestionBox, WithoutADisplayTheAnswerIsNo)
{
    child = askInChild(":999");
    EXPECT_EQ(answer(), NO_ANSWER);
}

TEST_F(QuestionBox, IsAFixedSizeDialogCentredOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    const Geometry geometry = windowGeometry(display, box);
    EXPECT_NEAR(geometry.x + geometry.width / 2, 1024 / 2, 1);
    EXPECT_NEAR(geometry.y + geometry.height / 2, 768 / 2, 1);
    const WindowManners manners = windowManners(display, box);
    EXPECT_EQ(manners.utf8Title, QUESTION_TITLE);
    EXPECT_EQ(manners.windowType, "_NET_WM_WINDOW_TYPE_DIALOG");
    EXPECT_EQ(manners.instanceName, "kestrabel");
    EXPECT_EQ(manners.className, "Kestrabel");
    EXPECT_EQ(manners.minSize, std::make_pair(geometry.width, geometry.height));
    EXPECT_EQ(manners.maxSize, std::make_pair(geometry.width, geometry.height));
    EXPECT_TRUE(manners.acceptsDelete);
}

// Where no window manager runs, nothing else shows the box's caption: the
// box draws it itself, above everything else, shorter than the question;
// where one runs, it draws none.
TEST_F(QuestionBox, DrawsItsCaptionAsATitleLineOnlyWhereNoWindowManagerRuns)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    ASSERT_TRUE(buttons()) << "no buttons drawn";
    const Image bare = captureWindow(display, box);
    tapKey(display, XK_n);
    ASSERT_EQ(answer(), NO_ANSWER);

    pretendWindowManager(display, {"_NET_WM_NAME"});
    ASSERT_NO_FATAL_FAILURE(ask());
    ASSERT_TRUE(buttons()) << "no buttons drawn";
    const Image managed = captureWindow(display, box);
    tapKey(display, XK_n);
    ASSERT_EQ(answer(), NO_ANSWER);

    const int iconTop = firstRowWith(bare, ICON_BLUE);
    const TextPixels caption = textPixels(bare, 0, iconTop);
    const TextPixels question = textPixels(bare, iconTop, iconTop + 32);
    EXPECT_GT(caption.count, 50) << "no caption above the icon";
    EXPECT_LT(caption.right - caption.left, (question.right - question.left) / 2) << "longer than the caption";
    EXPECT_LT(caption.left, question.left) << "not at the left of a title line";
    EXPECT_GT(bare.height, managed.height);
    EXPECT_EQ(textPixels(managed, 0, firstRowWith(managed, ICON_BLUE)).count, 0)
        << "a caption drawn though a window manager runs";
}

TEST_F(QuestionBox, IntroducesItselfAsKestrabelFromItsOwnProcess)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    // The box runs in a child of the asking process.
    expectKestrabelIdentity(display, box, childProcessOf(child));
}

struct MonitorCase : NamedCase<MonitorCase> {
    std::vector<Monitor> monitors;
    std::size_t centredOn; // the one the box is centred on
};

class QuestionBoxOnMonitors : public QuestionBox, public testing::WithParamInterface<MonitorCase> {};

// A screen split into two monitors side by side: the box is centred on the
// primary one, or the first where none is, never across their border.
const MonitorCase MONITOR_CASES[] = {
    {"NoneMarkedPrimary", {{0, 0, 512, 768, false}, {512, 0, 512, 768, false}}, 0},
    {"TheSecondPrimary", {{0, 0, 512, 768, false}, {512, 0, 512, 768, true}}, 1},
};

TEST_P(QuestionBoxOnMonitors, IsCentredOnOne)
{
    ASSERT_TRUE(setMonitors(display, GetParam().monitors));
    ASSERT_NO_FATAL_FAILURE(ask());
    const Geometry geometry = windowGeometry(display, box);
    const Monitor& monitor = GetParam().monitors[GetParam().centredOn];
    EXPECT_NEAR(geometry.x + geometry.width / 2, monitor.x + monitor.width / 2, 1);
    EXPECT_NEAR(geometry.y + geometry.height / 2, monitor.y + monitor.height / 2, 1);
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

INSTANTIATE_TEST_SUITE_P(Monitors, QuestionBoxOnMonitors, testing::ValuesIn(MONITOR_CASES), CaseName{});

struct DpiCase : NamedCase<DpiCase> {
    const char* resources; // the root window's RESOURCE_MANAGER, or none
    double scale;          // the box's size against its size at 96 dpi
};

// On a screen large enough for the box at four times its size, so that
// fitting it on the screen hides no scale.
class QuestionBoxDpi : public QuestionBox, public testing::WithParamInterface<DpiCase> {
protected:
    static void SetUpTestSuite()
    {
        largeScreen = startXServer({"Xvfb", "-screen", "0", "2400x1200x24", "-nolisten", "tcp", "-noreset"});
    }

    static void TearDownTestSuite() { stopXServer(largeScreen); }

    void SetUp() override
    {
        ASSERT_FALSE(largeScreen.display.empty()) << "the large screen's Xvfb did not start";
        displayName = largeScreen.display.c_str();
        QuestionBox::SetUp();
    }

    // The box's size at 96 dpi, measured once.
    Geometry usualSize()
    {
        static Geometry usual{};
        if (usual.width == 0) {
            setRootResources(display, nullptr);
            ask();
            usual = windowGeometry(display, box);
            tapKey(display, XK_n);
            answer();
        }
        return usual;
    }

    static XServer largeScreen;
};

XServer QuestionBoxDpi::largeScreen;

// Xft.dpi scales the box, text and padding together, between half and four
// times its size; anything that is no positive number counts as 96.
const DpiCase DPI_CASES[] = {
    {"Unset", nullptr, 1},
    {"Garbage", "Xft.dpi:\tgarbage\n", 1},
    {"Zero", "Xft.dpi:\t0\n", 1},
    {"Negative", "Xft.dpi:\t-5\n", 1},
    {"NotANumber", "Xft.dpi:\tnan\n", 1},
    {"Infinite", "Xft.dpi:\tinf\n", 4},
    {"Tiny", "Xft.dpi:\t10\n", 0.5},
    {"Usual", "Xft.dpi:\t96\n", 1},
    {"OneAndAHalf", "Xft.dpi:\t144\n", 1.5},
    {"Double", "Xft.dpi:\t192\n", 2},
    {"Quadruple", "Xft.dpi:\t384\n", 4},
    {"Huge", "Xft.dpi:\t30000\n", 4},
    {"Hugest", "Xft.dpi:\t1e308\n", 4},
};

TEST_P(QuestionBoxDpi, ScalesTheBoxAndShowsLegibleTextAndBothButtons)
{
    const Geometry usual = usualSize();
    setRootResources(display, GetParam().resources);
    ASSERT_NO_FATAL_FAILURE(ask());
    const Geometry geometry = windowGeometry(display, box);
    const double scale = GetParam().scale;
    // Hinted glyphs do not scale exactly.
    EXPECT_NEAR(geometry.width, scale * usual.width, scale * usual.width / 8);
    EXPECT_NEAR(geometry.height, scale * usual.height, scale * usual.height / 8);
    ASSERT_TRUE(buttons()) << "no buttons drawn";
    // The text is drawn in the dark text colour, which nothing else uses.
    const Image picture = captureWindow(display, box);
    const auto dark = std::count_if(picture.pixels.begin(), picture.pixels.end(),
                                    [](std::uint32_t pixel) { return (pixel >> 16 & 0xFF) < 0x60; });
    EXPECT_GT(dark, 50 * scale) << "no text to read";
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

INSTANTIATE_TEST_SUITE_P(Dpi, QuestionBoxDpi, testing::ValuesIn(DPI_CASES), CaseName{});

// On the usual 1024x768 screen the box at four times its size would not
// fit: it is made smaller until it fits, keeping its proportions.
TEST_F(QuestionBox, TooLargeForTheScreenShrinksToFit)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    const Geometry usual = windowGeometry(display, box);
    tapKey(display, XK_n);
    ASSERT_EQ(answer(), NO_ANSWER);

    setRootResources(display, "Xft.dpi:\t384\n");
    ASSERT_NO_FATAL_FAILURE(ask());
    const Geometry geometry = windowGeometry(display, box);
    EXPECT_GE(geometry.x, 0);
    EXPECT_GE(geometry.y, 0);
    EXPECT_LE(geometry.x + geometry.width, 1024);
    EXPECT_LE(geometry.y + geometry.height, 768);
    EXPECT_GT(geometry.width, usual.width * 2);
    const auto aspect = [](const Geometry& g) { return static_cast<double>(g.width) / g.height; };
    EXPECT_NEAR(aspect(geometry), aspect(usual), aspect(usual) * 0.15) << geometry.width << "x" << geometry.height;
    ASSERT_TRUE(buttons()) << "no buttons drawn";
    tapKey(display, XK_n);
    EXPECT_EQ(answer(), NO_ANSWER);
}

} // namespace
