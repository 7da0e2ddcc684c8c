// Text edits: a click starts an entry with the whole text selected, keys move the
// caret and the selection and edit the text, Enter or a click elsewhere commits
// through the text-to-value function (between beginEdit and endEdit), Escape
// restores the text; the selection and the caret are drawn.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

// A 50 × 20 box whose horizontal middle is x = 80; the tests' click at (60, 170) lands inside it.
constexpr CRect kEditBox(55, 166, 105, 186);

class TextEditTest : public OffscreenFrameTest {
protected:
    void SetUp() override
    {
        OffscreenFrameTest::SetUp();
        // A plain view covering the whole frame under the edit, so that clicks outside the box,
        // such as (400, 400), land on a view.
        frame->addView(new CView(CRect(0, 0, 720, 500)));
        edit = new CTextEdit(kEditBox, &listener, 14, "5.00");
        // Value 0.5 matches the text "5.00" under the tenfold mapping below.
        edit->setValue(0.5f);
        // Knob positions 0..10 to 0..1, as the editor's value edits read them.
        edit->setStringToValueFunction([this](UTF8StringPtr text, float& value, CTextEdit* textEdit) {
            ++conversions;
            lastEdit = textEdit;
            const float typed = std::strtof(text, nullptr);
            // 10 or more gives 1; a positive value is scaled by 0.1 ("9.99" gives 0.999); zero,
            // negatives and text strtof cannot read ("abc" reads as 0) give 0.
            value = typed >= 10.f ? 1.f : typed > 0.f ? typed * 0.1f : 0.f;
            return true;
        });
        frame->addView(edit);
    }

    // Sends each byte of text as a separate character key with no virtual key set.
    void type(const std::string& text)
    {
        for (const char c : text) {
            VstKeyCode key;
            key.character = c;
            frame->platformOnKeyDown(key);
        }
    }
    // Returns whether the frame took the key.
    bool press(uint8_t virtualKey, uint8_t modifiers = 0)
    {
        VstKeyCode key;
        key.virt = virtualKey;
        key.modifier = modifiers;
        return frame->platformOnKeyDown(key);
    }
    bool command(char letter)
    {
        VstKeyCode key;
        key.character = letter;
        key.modifier = MODIFIER_CONTROL;
        return frame->platformOnKeyDown(key);
    }
    std::string editText() const { return edit->getEditText().getString(); }
    // Caret and anchor in bytes.
    std::pair<std::size_t, std::size_t> caretAndAnchor() const
    {
        return {edit->getEditField().caret(), edit->getEditField().anchor()};
    }

    CTextEdit* edit = nullptr;
    int conversions = 0;
    CTextEdit* lastEdit = nullptr;
};

TEST_F(TextEditTest, AClickSelectsTheWholeTextAndTypingReplacesIt)
{
    click(*frame, 60, 170);
    ASSERT_TRUE(edit->isEditingText());
    EXPECT_EQ(frame->getFocusView(), edit);
    EXPECT_EQ(caretAndAnchor(), std::make_pair(std::size_t {4}, std::size_t {0}));
    type("8");
    EXPECT_EQ(editText(), "8");
    press(VKEY_RETURN);
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_FLOAT_EQ(edit->getValue(), 0.8f);
    EXPECT_EQ(edit->getText().getString(), "8");
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(lastEdit, edit);
    EXPECT_EQ(listener.sequence(), "BCE");
    EXPECT_FLOAT_EQ(listener.events[1].value, 0.8f);
    EXPECT_EQ(editor.log, "begin 14;end 14;");
}

// Keys sent after a click has selected all of "5.00", with the text, caret and anchor expected
// afterwards.
struct KeyCase {
    const char* what;
    std::vector<VstKeyCode> keys;
    const char* text;
    std::size_t caret;
    std::size_t anchor;
};

VstKeyCode key(uint8_t virt, uint8_t modifiers = 0)
{
    VstKeyCode code;
    code.virt = virt;
    code.modifier = modifiers;
    return code;
}

VstKeyCode character(char32_t c, uint8_t modifiers = 0)
{
    VstKeyCode code;
    code.character = static_cast<int32_t>(c);
    code.modifier = modifiers;
    return code;
}

// From the entry a click starts on "5.00" (all selected).
TEST_F(TextEditTest, KeysMoveTheCaretAndEditAtIt)
{
    // Positions are byte offsets into "5.00". For example, End (4), Left (3) and Backspace remove
    // the byte at 2, leaving "5.0" with the caret at 2. Shift+Left twice from 4 gives caret 2,
    // anchor 4. In the Japanese case, Left steps over one whole three-byte character, so Backspace
    // removes the first character and '7' lands at offset 0.
    const std::vector<KeyCase> cases = {
        {"end collapses to the end", {key(VKEY_END)}, "5.00", 4, 4},
        {"home collapses to the start", {key(VKEY_HOME)}, "5.00", 0, 0},
        {"left collapses to the start", {key(VKEY_LEFT)}, "5.00", 0, 0},
        {"right collapses to the end", {key(VKEY_RIGHT)}, "5.00", 4, 4},
        {"typing at the end", {key(VKEY_END), character('5')}, "5.005", 5, 5},
        {"typing at the start", {key(VKEY_HOME), character('1')}, "15.00", 1, 1},
        {"typing in the middle", {key(VKEY_HOME), key(VKEY_RIGHT), character('5')}, "55.00", 2, 2},
        {"backspace at the caret", {key(VKEY_END), key(VKEY_LEFT), key(VKEY_BACK)}, "5.0", 2, 2},
        {"delete at the caret", {key(VKEY_HOME), key(VKEY_DELETE)}, ".00", 0, 0},
        {"backspace clears the selection", {key(VKEY_BACK)}, "", 0, 0},
        {"delete clears the selection", {key(VKEY_DELETE)}, "", 0, 0},
        {"shift+left selects back", {key(VKEY_END), key(VKEY_LEFT, MODIFIER_SHIFT), key(VKEY_LEFT, MODIFIER_SHIFT)},
         "5.00", 2, 4},
        {"shift+home selects to the start", {key(VKEY_END), key(VKEY_LEFT), key(VKEY_HOME, MODIFIER_SHIFT)}, "5.00", 0, 3},
        {"shift+end selects to the end", {key(VKEY_HOME), key(VKEY_RIGHT), key(VKEY_END, MODIFIER_SHIFT)}, "5.00", 4, 1},
        {"shift+right selects forward", {key(VKEY_HOME), key(VKEY_RIGHT, MODIFIER_SHIFT)}, "5.00", 1, 0},
        {"typing replaces a shift selection",
         {key(VKEY_END), key(VKEY_LEFT, MODIFIER_SHIFT), key(VKEY_LEFT, MODIFIER_SHIFT), character('9')}, "5.9", 3, 3},
        {"control+A selects all", {key(VKEY_END), character('a', MODIFIER_CONTROL)}, "5.00", 4, 0},
        {"control+shift+A selects all", {key(VKEY_END), character('A', MODIFIER_CONTROL | MODIFIER_SHIFT)}, "5.00", 4, 0},
        {"other control letters are not typed", {key(VKEY_END), character('b', MODIFIER_CONTROL), character('z', MODIFIER_CONTROL)},
         "5.00", 4, 4},
        {"control+V offscreen pastes nothing", {key(VKEY_END), character('v', MODIFIER_CONTROL)}, "5.00", 4, 4},
        {"space is typed", {key(VKEY_END), key(VKEY_SPACE), character('d')}, "5.00 d", 6, 6},
        {"up and down change nothing", {key(VKEY_HOME), key(VKEY_UP), key(VKEY_DOWN)}, "5.00", 0, 0},
        {"Japanese text and a step over one character",
         {character(U'\u65E5'), character(U'\u672C'), key(VKEY_LEFT), key(VKEY_BACK), character('7')},
         "7\xE6\x9C\xAC", 1, 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new click and ends with Escape, which must restore "5.00", so
        // the cases do not affect each other.
        click(*frame, 60, 170);
        ASSERT_TRUE(edit->isEditingText());
        for (VstKeyCode code : c.keys)
            frame->platformOnKeyDown(code);
        EXPECT_EQ(editText(), c.text);
        EXPECT_EQ(caretAndAnchor(), std::make_pair(c.caret, c.anchor));
        press(VKEY_ESCAPE);
        EXPECT_EQ(edit->getText().getString(), "5.00");
    }
    // No case commits: Escape never calls the conversion function or the listener.
    EXPECT_EQ(conversions, 0);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(TextEditTest, ClicksInsideAnEntryPlaceTheCaretAndADoubleClickSelectsAll)
{
    click(*frame, 80, 176);
    press(VKEY_END);
    // Left of the centred text: the start; right of it: the end.
    click(*frame, 57, 176);
    // After End, a click left of the centred text gives offset 0, and one right of it gives 4.
    EXPECT_EQ(caretAndAnchor(), std::make_pair(std::size_t {0}, std::size_t {0}));
    click(*frame, 103, 176);
    EXPECT_EQ(caretAndAnchor(), std::make_pair(std::size_t {4}, std::size_t {4}));
    // Shift extends from the caret to the click.
    click(*frame, 57, 176, kLButton | kShift);
    // With Shift held, the anchor stays at the previous caret (4) and the caret moves to the click
    // (0).
    EXPECT_EQ(caretAndAnchor(), std::make_pair(std::size_t {0}, std::size_t {4}));
    click(*frame, 103, 176);
    click(*frame, 80, 176, kLButton | kDoubleClick);
    EXPECT_EQ(caretAndAnchor(), std::make_pair(std::size_t {4}, std::size_t {0}));
    // Every position between: each step right of the text's middle moves the caret on.
    std::size_t previous = 0;
    // Sweeps the box one pixel at a time: the caret never moves back, the selection stays
    // collapsed, and the sweep ends at 4.
    for (double x = 57; x <= 103; x += 1) {
        click(*frame, x, 176);
        const std::size_t caret = edit->getEditField().caret();
        EXPECT_GE(caret, previous) << x;
        EXPECT_EQ(edit->getEditField().anchor(), caret);
        previous = caret;
    }
    EXPECT_EQ(previous, 4u);
    EXPECT_TRUE(edit->isEditingText());
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(TextEditTest, EscapeCancelsAndRestoresTheText)
{
    click(*frame, 60, 170);
    type("3");
    EXPECT_EQ(editText(), "3");
    press(VKEY_ESCAPE);
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_EQ(edit->getText().getString(), "5.00");
    EXPECT_FLOAT_EQ(edit->getValue(), 0.5f);
    EXPECT_EQ(conversions, 0);
    EXPECT_TRUE(listener.events.empty());
    // Cancelling sends no begin/end gesture to the editor either.
    EXPECT_EQ(editor.log, "");
}

TEST_F(TextEditTest, ClickElsewhereCommits)
{
    click(*frame, 60, 170);
    type("12");
    press(VKEY_BACK);
    click(*frame, 400, 400);
    EXPECT_FALSE(edit->isEditingText());
    // "12" with its last byte erased leaves "1", which the function turns into 0.1 when the
    // outside click commits.
    EXPECT_FLOAT_EQ(edit->getValue(), 0.1f);
    EXPECT_EQ(listener.sequence(), "BCE");
}

TEST_F(TextEditTest, ValuesBeyondTheRangeAreClampedByTheFunction)
{
    for (const auto& [typed, expected] : {std::pair {"10", 1.f}, {"9.99", 0.999f}, {"-3", 0.f}, {"abc", 0.f}}) {
        click(*frame, 60, 170);
        type(typed);
        // VKEY_ENTER commits the same way Return does.
        press(VKEY_ENTER);
        EXPECT_FLOAT_EQ(edit->getValue(), expected) << typed;
    }
}

TEST_F(TextEditTest, KeysReachNoViewWithoutAFocus)
{
    VstKeyCode key;
    key.character = '4';
    // With no focus view the key is refused and the text stays as it was.
    EXPECT_FALSE(frame->platformOnKeyDown(key));
    EXPECT_EQ(edit->getText().getString(), "5.00");
}

TEST_F(TextEditTest, RemovingTheEditWhileTypingCommitsNothing)
{
    click(*frame, 60, 170);
    type("1");
    // Removing the edit while it has focus clears the focus without committing the typed "1".
    frame->removeView(edit);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(conversions, 0);
}

// The whole selection is drawn highlighted; a collapsed caret is a line of the
// font colour where the caret is (in an empty entry: the box's middle).
TEST_F(TextEditTest, TheSelectionAndTheCaretAreDrawn)
{
    const Pixel selection = pixelOf(CTextEdit::kSelectionColor);
    const Pixel white = pixelOf(kWhiteCColor);
    const std::string path = temporaryPath("text_edit_caret.png");
    auto render = [&] {
        EXPECT_TRUE(frame->renderToPng(path));
        return PngImage(path);
    };
    const PngImage idle = render();
    // Colours are matched within a tolerance of 4. The idle edit has no selection pixels; after a
    // click selects all, more than 100 show.
    EXPECT_EQ(idle.countNear(55, 166, 105, 186, selection, 4), 0);

    click(*frame, 60, 170);
    const PngImage selected = render();
    EXPECT_GT(selected.countNear(55, 166, 105, 186, selection, 4), 100);

    press(VKEY_BACK);
    const PngImage empty = render();
    EXPECT_EQ(empty.countNear(55, 166, 105, 186, selection, 4), 0);
    // The caret: a column of white in the middle of the box, nothing else white.
    EXPECT_GE(empty.countNear(80, 166, 81, 186, white, 30), 10);
    EXPECT_EQ(empty.countNear(56, 167, 79, 185, white, 30), 0);
    EXPECT_EQ(empty.countNear(82, 167, 104, 185, white, 30), 0);

    type("44");
    press(VKEY_HOME);
    const PngImage atStart = render();
    // At the start of the centred text "44": left of the middle, the text right of it.
    int caretColumn = -1;
    // Stops at the first column from the left with a white run at least 10 pixels tall.
    for (int x = 56; x < 80 && caretColumn < 0; ++x) {
        if (atStart.countNear(x, 166, x + 1, 186, white, 30) >= 10)
            caretColumn = x;
    }
    // With "44" centred, the caret at its start lies right of x = 60 but left of the box's middle.
    EXPECT_GT(caretColumn, 60);
    EXPECT_LT(caretColumn, 80);
    std::remove(path.c_str());
}

// A text wider than the box scrolls so that the caret stays in view.
TEST_F(TextEditTest, ALongEntryScrollsToKeepTheCaretInView)
{
    const Pixel white = pixelOf(kWhiteCColor);
    const std::string path = temporaryPath("text_edit_scroll.png");
    auto caretColumns = [&] {
        EXPECT_TRUE(frame->renderToPng(path));
        const PngImage image(path);
        // Columns of the box whose white run is as tall as the caret (text is shorter per column).
        std::vector<int> columns;
        for (int x = 55; x < 105; ++x) {
            int run = 0;
            int longest = 0;
            for (int y = 166; y < 186; ++y) {
                run = near(image.at(x, y), white, 30) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            // A run of 13 or more pixels tells the caret apart from glyph strokes.
            if (longest >= 13)
                columns.push_back(x);
        }
        return columns;
    };
    click(*frame, 60, 170);
    type("1234567890123456");
    ASSERT_EQ(editText(), "1234567890123456");
    std::vector<int> columns = caretColumns();
    ASSERT_EQ(columns.size(), 1u) << "one caret at the right edge";
    // Sixteen digits are wider than the 50 px box, so the caret at the end of the text sits near
    // the right edge (past 95); after Home it sits near the left edge (before 60).
    EXPECT_GT(columns[0], 95);
    press(VKEY_HOME);
    columns = caretColumns();
    ASSERT_EQ(columns.size(), 1u) << "one caret at the left edge";
    EXPECT_LT(columns[0], 60);
    // A click at the box's right edge lands inside the text, not at its end.
    click(*frame, 103, 176);
    EXPECT_GT(edit->getEditField().caret(), 4u);
    // After Home the text shows from its start again, so a click at the right edge lands on a
    // character in the middle of the text.
    EXPECT_LT(edit->getEditField().caret(), 16u);
    std::remove(path.c_str());
}

// At 200 % the text, its selection and a click's caret follow the zoom.
TEST_F(TextEditTest, ClicksFindTheCaretAtTheFramesZoom)
{
    // At zoom 2 the box covers 110..210 × 332..372 in frame coordinates, so (160, 350) is inside
    // it, 114 is left of the text (offset 0) and 206 is right of it (offset 4).
    frame->setZoom(2.0);
    click(*frame, 160, 350);
    ASSERT_TRUE(edit->isEditingText());
    press(VKEY_END);
    click(*frame, 114, 350);
    EXPECT_EQ(edit->getEditField().caret(), 0u);
    click(*frame, 206, 350);
    EXPECT_EQ(edit->getEditField().caret(), 4u);
}

TEST(TextEditWithoutFunction, ReadsTheTextAsANumber)
{
    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = openOffscreenFrame(&editor);
    auto* edit = new CTextEdit(CRect(0, 0, 50, 20), &listener, 2, "");
    frame->addView(edit);
    click(*frame, 10, 10);
    VstKeyCode key;
    for (const char c : std::string("0.25")) {
        key.character = c;
        frame->platformOnKeyDown(key);
    }
    // The same key is reused, so its character is cleared; otherwise the last '5' would be sent
    // again along with Return.
    key.character = 0;
    key.virt = VKEY_RETURN;
    frame->platformOnKeyDown(key);
    // Without a conversion function, the text is read as the value itself: "0.25" gives 0.25.
    EXPECT_FLOAT_EQ(edit->getValue(), 0.25f);
    frame->forget();
}

} // namespace
