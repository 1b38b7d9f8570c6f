// SPDX-License-Identifier: MIT
// The yes/no box's layout and input as tables, without a server: what only
// a server shows (keys through XTest, the pixels, the window manager) is
// tested end to end in question_tests.
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/x11/question_box_input.h"
#include "platform/x11/question_box_layout.h"
#include "support/named_cases.h"

namespace {

// A sans-serif face's measures at 96 dots per inch, times the scale; no
// caption drawn unless its width is given.
TextMetrics metricsAt(double scale, int textWidth = 270, int captionWidth = 0)
{
    const auto at = [scale](int pixels) { return static_cast<int>(pixels * scale); };
    return {at(16), at(13), at(textWidth), {at(20), at(15)}, at(captionWidth)};
}

struct LayoutCase : NamedCase<LayoutCase> {
    double scale;
    TextMetrics metrics;
};

const LayoutCase LAYOUT_CASES[] = {
    {"At96Dpi", 1.0, metricsAt(1.0)},
    {"At192Dpi", 2.0, metricsAt(2.0)},
    {"AtHalfScale", 0.5, metricsAt(0.5)},
    {"ShortText", 1.0, metricsAt(1.0, 20)},
    {"LongLabels", 1.0, {16, 13, 270, {140, 150}, 0}},
    {"TallFont", 1.0, {60, 48, 270, {20, 15}, 0}},
    {"WithCaption", 1.0, metricsAt(1.0, 270, 110)},
    {"WithCaptionAt192Dpi", 2.0, metricsAt(2.0, 270, 110)},
    {"WithCaptionLongerThanTheText", 1.0, metricsAt(1.0, 20, 400)},
    {"WithCaptionInATallFont", 1.0, {60, 48, 270, {20, 15}, 110}},
};

class BoxLayoutTable : public testing::TestWithParam<LayoutCase> {};

// Everything lies inside the box with the padding around it, below the
// title line where there is one, which holds the caption; the text clears
// the icon; the two buttons are alike, Yes left of No, apart, at the
// bottom right, and each holds its label.
TEST_P(BoxLayoutTable, PartsFitInsideApartAndInOrder)
{
    const LayoutCase& c = GetParam();
    const BoxLayout layout = layOutBox(c.scale, c.metrics);
    const Rect& yes = layout.buttons[YES];
    const Rect& no = layout.buttons[NO];
    const int padding = static_cast<int>(16 * c.scale + 0.5);
    const Rect& title = layout.titleBar;

    if (c.metrics.captionWidth == 0) {
        EXPECT_EQ(title.height, 0);
    } else {
        EXPECT_EQ(std::make_tuple(title.x, title.y, title.width), std::make_tuple(0, 0, layout.width));
        EXPECT_GE(layout.captionBaseline - c.metrics.ascent, 0);
        EXPECT_LT(layout.captionBaseline - c.metrics.ascent + c.metrics.lineHeight, title.height);
        EXPECT_GT(layout.captionX, 0);
        EXPECT_LE(layout.captionX + c.metrics.captionWidth + padding, layout.width);
    }
    EXPECT_EQ(layout.icon.y, title.height + padding);
    EXPECT_GE(layout.textBaseline - c.metrics.ascent, title.height + padding);
    EXPECT_GE(layout.icon.x, padding);
    EXPECT_GE(layout.textX, layout.icon.x + layout.icon.width);
    EXPECT_LE(layout.textX + c.metrics.textWidth + padding, layout.width);
    EXPECT_LT(layout.textBaseline, yes.y) << "the text runs into the buttons";
    EXPECT_EQ(no.x + no.width + padding, layout.width);
    EXPECT_EQ(no.y + no.height + padding, layout.height);
    EXPECT_EQ(yes.y, no.y);
    EXPECT_EQ(yes.width, no.width);
    EXPECT_EQ(yes.height, no.height);
    EXPECT_GT(no.x, yes.x + yes.width) << "the buttons touch";
    EXPECT_GE(yes.x, padding);
    for (int button = 0; button < BUTTON_COUNT; ++button) {
        EXPECT_LT(c.metrics.labelWidths[button], layout.buttons[button].width);
        EXPECT_LT(c.metrics.lineHeight, layout.buttons[button].height);
    }
}

INSTANTIATE_TEST_SUITE_P(Metrics, BoxLayoutTable, testing::ValuesIn(LAYOUT_CASES), CaseName{});

// A box that does not fit on its monitor is scaled down until it does,
// never below half size; one that fits keeps its scale.
TEST(BoxLayout, ScalesDownOnlyToFitAndNeverBelowHalf)
{
    const struct {
        double scale;
        Rect monitor;
        double expected; // 0: smaller than scale, fitting
    } cases[] = {
        {1.0, {0, 0, 1024, 768}, 1.0}, {2.0, {0, 0, 1024, 768}, 2.0}, {2.0, {0, 0, 640, 480}, 0.0},
        {4.0, {0, 0, 800, 600}, 0.0},  {2.0, {0, 0, 1920, 200}, 0.0}, {1.0, {0, 0, 100, 100}, 0.5},
        {0.5, {0, 0, 100, 100}, 0.5},
    };
    for (const auto& c : cases) {
        const BoxLayout layout = layOutBox(c.scale, metricsAt(c.scale));
        const double fitting = scaleToFit(c.scale, layout, c.monitor);
        // The font's measures are truncated and so do not shrink exactly with the scale. What has
        // to fit is therefore the box laid out afresh at the new scale, not the old size
        // multiplied down.
        const BoxLayout refitted = layOutBox(fitting, metricsAt(fitting));
        // A scale given in the table must come back exactly. The 100 by 100 monitor shows the
        // lower limit: at 0.5 the text alone is 135 pixels wide, so the box still does not fit,
        // and the checks for fitting are skipped.
        if (c.expected != 0.0) {
            EXPECT_EQ(fitting, c.expected) << c.scale << " on " << c.monitor.width;
            continue;
        }
        EXPECT_LT(fitting, c.scale) << "on " << c.monitor.width;
        EXPECT_LE(refitted.width, c.monitor.width) << c.scale << " on " << c.monitor.width;
        EXPECT_LE(refitted.height, c.monitor.height) << c.scale << " on " << c.monitor.width;
    }
}

TEST(BoxLayout, CentresOnTheMonitorAndFindsButtonsToTheirEdges)
{
    const BoxLayout layout = layOutBox(1.0, metricsAt(1.0));
    // The monitor's origin is not 0, 0, so a place worked out from its size alone, without adding
    // 1920 and 100, fails.
    const Rect place = centredOn({1920, 100, 1280, 1024}, layout);
    EXPECT_EQ(place.x - 1920, 1920 + 1280 - (place.x + place.width));
    // One pixel of difference is allowed between the gaps above and below, because an odd
    // remainder cannot be halved evenly.
    EXPECT_LE(std::abs((place.y - 100) - (100 + 1024 - (place.y + place.height))), 1);
    EXPECT_EQ(place.width, layout.width);

    const Rect& no = layout.buttons[NO];
    EXPECT_EQ(buttonAt(layout, no.x, no.y), NO);
    // The far edges are exclusive: x + width - 1 is the last column that belongs to the button,
    // and x + width is already outside it.
    EXPECT_EQ(buttonAt(layout, no.x + no.width - 1, no.y + no.height - 1), NO);
    EXPECT_EQ(buttonAt(layout, no.x + no.width, no.y), NO_BUTTON);
    EXPECT_EQ(buttonAt(layout, no.x, no.y + no.height), NO_BUTTON);
    EXPECT_EQ(buttonAt(layout, no.x - 1, no.y), NO_BUTTON) << "the gap between the buttons";
    const Rect& yes = layout.buttons[YES];
    EXPECT_EQ(buttonAt(layout, yes.x + yes.width / 2, yes.y + yes.height / 2), YES);
}

// The input's events, built from the places of the buttons.
class BoxInput {
public:
    BoxInput() : layout(layOutBox(1.0, metricsAt(1.0))) {}

    [[nodiscard]] BoxEvent press(Button button) const { return pointer(BoxEvent::PRESS, button); }
    [[nodiscard]] BoxEvent release(Button button) const { return pointer(BoxEvent::RELEASE, button); }
    [[nodiscard]] BoxEvent moveTo(Button button) const { return pointer(BoxEvent::POINTER_MOTION, button); }

    [[nodiscard]] BoxEvent pointer(BoxEvent::Type type, Button button) const
    {
        // The point 1, 1 lies within the padding, which the layout keeps free of buttons.
        if (button == NO_BUTTON) {
            return {type, 0, BoxKey::OTHER, 1, 1}; // the box's corner
        }
        const Rect& rect = layout.buttons[button];
        return {type, 0, BoxKey::OTHER, rect.x + rect.width / 2, rect.y + rect.height / 2};
    }

    BoxLayout layout;
};

// Has to stand before INPUT_CASES, whose rows call press and release while they are built: such
// objects in one file are initialised in the order of their definitions. The same holds for ENTER
// and TAB.
const BoxInput INPUT;

// The codes differ from one another, so that a row can pair the press of one key with the release
// of another.
constexpr unsigned RETURN_CODE = 36, SPACE_CODE = 65, TAB_CODE = 23, Y_CODE = 29, N_CODE = 57, ESCAPE_CODE = 9,
                   A_CODE = 38;

// A key acts on its release, and only if the box saw its press, so a whole stroke needs both
// events with the same code.
std::vector<BoxEvent> typed(unsigned keycode, BoxKey key)
{
    return {{BoxEvent::KEY_PRESS, keycode, key}, {BoxEvent::KEY_RELEASE, keycode, key}};
}

// Takes the first list by value and extends that copy, so the constants ENTER and TAB stay as they
// are. TAB + TAB + ENTER gives six events in the order typed. A bare braced list cannot be an
// operand, which is why some rows spell out the vector type.
std::vector<BoxEvent> operator+(std::vector<BoxEvent> first, const std::vector<BoxEvent>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

const std::vector<BoxEvent> ENTER = typed(RETURN_CODE, BoxKey::ENTER);
const std::vector<BoxEvent> TAB = typed(TAB_CODE, BoxKey::MOVE_FOCUS);

enum Outcome { ANSWERS_YES, ANSWERS_NO, UNANSWERED };

struct InputCase : NamedCase<InputCase> {
    std::vector<BoxEvent> events;
    Outcome outcome;
};

// Rows that end in ENTER use it as a probe for the focus, since it answers with the focused
// button. In the row that presses on No and releases outside, the click itself answers nothing,
// but ENTER then gives No: the press alone has moved the focus.
const InputCase INPUT_CASES[] = {
    {"EnterAnswersTheFirstFocusYes", ENTER, ANSWERS_YES},
    {"TabMovesTheFocusToNo", TAB + ENTER, ANSWERS_NO},
    {"TabTwiceComesBackToYes", TAB + TAB + ENTER, ANSWERS_YES},
    {"SpaceAnswersTheFocusedButton", TAB + typed(SPACE_CODE, BoxKey::SPACE), ANSWERS_NO},
    {"YAnswersYesWhateverHasTheFocus", TAB + typed(Y_CODE, BoxKey::Y), ANSWERS_YES},
    {"NAnswersNo", typed(N_CODE, BoxKey::N), ANSWERS_NO},
    {"EscapeAnswersNo", typed(ESCAPE_CODE, BoxKey::ESCAPE), ANSWERS_NO},
    {"OtherKeysDoNothing", typed(A_CODE, BoxKey::OTHER), UNANSWERED},
    {"AKeyActsOnReleaseOnly", {{BoxEvent::KEY_PRESS, RETURN_CODE, BoxKey::ENTER}}, UNANSWERED},
    {"AReleaseWhosePressCameBeforeTheBoxDoesNothing",
     {{BoxEvent::KEY_RELEASE, RETURN_CODE, BoxKey::ENTER}},
     UNANSWERED},
    {"AReleaseOfAnotherKeyThanThePressedDoesNothing",
     {{BoxEvent::KEY_PRESS, A_CODE, BoxKey::OTHER}, {BoxEvent::KEY_RELEASE, RETURN_CODE, BoxKey::ENTER}},
     UNANSWERED},
    {"AKeyHeldAcrossAFocusOutDoesNothing",
     {{BoxEvent::KEY_PRESS, RETURN_CODE, BoxKey::ENTER},
      {BoxEvent::FOCUS_OUT},
      {BoxEvent::KEY_RELEASE, RETURN_CODE, BoxKey::ENTER}},
     UNANSWERED},
    {"AClickOnYesAnswersYes", {INPUT.press(YES), INPUT.release(YES)}, ANSWERS_YES},
    {"AClickOnNoAnswersNo", {INPUT.press(NO), INPUT.release(NO)}, ANSWERS_NO},
    {"PressedOnYesReleasedOnNoDoesNothing", {INPUT.press(YES), INPUT.release(NO)}, UNANSWERED},
    {"PressedOutsideReleasedOnYesDoesNothing", {INPUT.press(NO_BUTTON), INPUT.release(YES)}, UNANSWERED},
    {"APressOnNoReleasedOutsideLeavesTheFocusOnNo",
     std::vector<BoxEvent>{INPUT.press(NO), INPUT.release(NO_BUTTON)} + ENTER, ANSWERS_NO},
    {"APressOutsideTheButtonsMovesNoFocus",
     std::vector<BoxEvent>{INPUT.press(NO_BUTTON), INPUT.release(NO_BUTTON)} + ENTER, ANSWERS_YES},
    {"AClickAcrossAFocusOutDoesNothing", {INPUT.press(YES), {BoxEvent::FOCUS_OUT}, INPUT.release(YES)}, UNANSWERED},
    {"ClosedAnswersNo", {{BoxEvent::CLOSED}}, ANSWERS_NO},
    {"PointerMotionAnswersNothing", {INPUT.moveTo(YES), INPUT.moveTo(NO), {BoxEvent::POINTER_LEFT}}, UNANSWERED},
};

class BoxInputTable : public testing::TestWithParam<InputCase> {};

TEST_P(BoxInputTable, Answers)
{
    // A fresh state for each row, with the focus on Yes; the first row relies on that.
    BoxState state;
    for (const BoxEvent& event : GetParam().events) {
        applyBoxEvent(state, INPUT.layout, event);
    }
    // The value of yes counts only once answered is set, so an unanswered box is told apart first.
    const Outcome outcome = !state.answered ? UNANSWERED : (state.yes ? ANSWERS_YES : ANSWERS_NO);
    EXPECT_EQ(outcome, GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Events, BoxInputTable, testing::ValuesIn(INPUT_CASES), CaseName{});

// What the box shows follows its state: the button under the pointer, the
// one pressed and Space's; a motion that stays over the same button asks
// for no redraw.
TEST(BoxInputLook, HoverPressAndSpaceShowAndMotionWithinAButtonRedrawsNothing)
{
    // One state runs through the whole test, so each step starts from what the earlier ones left
    // and the order matters.
    BoxState state;
    EXPECT_TRUE(applyBoxEvent(state, INPUT.layout, INPUT.moveTo(NO)));
    EXPECT_EQ(state.hover, NO);
    EXPECT_FALSE(applyBoxEvent(state, INPUT.layout, INPUT.moveTo(NO)));
    EXPECT_TRUE(applyBoxEvent(state, INPUT.layout, {BoxEvent::POINTER_LEFT}));
    EXPECT_EQ(state.hover, NO_BUTTON);

    EXPECT_TRUE(applyBoxEvent(state, INPUT.layout, INPUT.press(YES)));
    EXPECT_EQ(state.mouseDown, YES);
    // The pointer had just left the box, so the hover here comes from the press, which carries a
    // position of its own.
    EXPECT_EQ(state.hover, YES);
    applyBoxEvent(state, INPUT.layout, INPUT.release(NO_BUTTON));
    EXPECT_EQ(state.mouseDown, NO_BUTTON);
    EXPECT_FALSE(state.answered);

    applyBoxEvent(state, INPUT.layout, {BoxEvent::KEY_PRESS, SPACE_CODE, BoxKey::SPACE});
    EXPECT_TRUE(state.spaceHeld);
    // Space is never released here, so losing the focus is what has to clear both spaceHeld and
    // heldKey. A release that arrives later then matches no press and answers nothing.
    applyBoxEvent(state, INPUT.layout, {BoxEvent::FOCUS_OUT});
    EXPECT_FALSE(state.spaceHeld);
    EXPECT_EQ(state.heldKey, 0U);
}

} // namespace
