// The value edits of the open editor edit like text fields: a click selects the
// shown value so that typing replaces it, the caret keys, shift-selections,
// control+A and a double click work as users know them, and the committed text
// reaches the host as one gesture.
#include "EditorFixture.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;
using host::HandlerCall;

// The toolkit's virtual keys and modifier bits, as the probe takes them.
constexpr int32 kBackspace = 1;
constexpr int32 kReturn = 4;
constexpr int32 kEscape = 6;
constexpr int32 kEnd = 9;
constexpr int32 kHome = 10;
constexpr int32 kLeft = 11;
constexpr int32 kRight = 13;
// kEnter is a key of its own, apart from kReturn; the cases below commit with either one.
constexpr int32 kEnter = 19;
constexpr int32 kDelete = 22;
// The modifier bits go in keyVirtual's second argument and keyCharacter's second argument, apart
// from the key codes, so kShiftKey sharing the value 1 with kBackspace is no clash.
constexpr int32 kShiftKey = 1;
constexpr int32 kControlKey = 8;

class EditorValueEditTest : public EditorTest {
protected:
    // Before every test this sets ShowsPartsValue to 0 and prepares the plugin with a default
    // set-up; if prepare fails, the ASSERT stops the test before any editor opens.
    void SetUp() override
    {
        EditorTest::SetUp();
        setParam(ShowsPartsValue, 0.0);
        ASSERT_EQ(plugin->prepare({}), kResultOk);
    }

    // Builds a fresh view tree on each call, so the record holds the entry's current text, caret
    // and selection. If no CTextEdit carries the tag, a failure is recorded and an empty record is
    // returned, so the caller keeps running.
    ViewRecord edit(Vst::ParamID tag) const
    {
        const ViewTree views = tree();
        const ViewRecord* found = views.find(static_cast<int32_t>(tag), "CTextEdit");
        EXPECT_NE(found, nullptr) << "no value edit for " << tag;
        return found ? *found : ViewRecord {};
    }

    // Clicks on the edit's vertical centre at the fraction `at` of its width. For a box from x =
    // 100 to 150, at = 0.05 clicks x = 102.5 and at = 0.95 clicks x = 147.5.
    void clickEdit(Vst::ParamID tag, int32 buttons = kLeftButton, double at = 0.5)
    {
        const ViewRecord box = edit(tag);
        click(box.left + (box.right - box.left) * at, (box.top + box.bottom) / 2, buttons);
    }

    // Keys written as text with {Name} for a key: {End} {Home} {Left} {Right} {BS}
    // {Del} {Esc} {Ret} {Enter}, with "S-" for shift ({S-Left}), and {C-a} for a
    // letter with control. Anything else is typed as UTF-8 text.
    void keys(const std::string& sequence)
    {
        // `at` only moves forward. A plain run is sent whole as one piece of text, and each braced
        // name is sent as one key.
        for (std::size_t at = 0; at < sequence.size();) {
            if (sequence[at] != '{') {
                // A plain run ends at the next '{' or at the end of the string. For "-25{Ret}" the
                // run is "-25" and `at` moves on to 3.
                const std::size_t next = sequence.find('{', at);
                const std::string text = sequence.substr(at, next == std::string::npos ? std::string::npos : next - at);
                EXPECT_TRUE(probe->keyText(text.c_str())) << text;
                at = next == std::string::npos ? sequence.size() : next;
                continue;
            }
            const std::size_t close = sequence.find('}', at);
            // An unclosed brace stops the test here rather than reading past the end of the
            // string.
            ASSERT_NE(close, std::string::npos);
            std::string name = sequence.substr(at + 1, close - at - 1);
            at = close + 1;
            // A {C-x} name sends only the single byte after "C-", with the control bit, so {C-a}
            // sends 'a'. Control never combines with shift or with a virtual key.
            if (name.rfind("C-", 0) == 0) {
                probe->keyCharacter(static_cast<uint32>(static_cast<unsigned char>(name[2])), kControlKey);
                continue;
            }
            int32 modifiers = 0;
            // The "S-" prefix is stripped, so {S-Left} looks up "Left" and sends it with the shift
            // bit.
            if (name.rfind("S-", 0) == 0) {
                modifiers = kShiftKey;
                name = name.substr(2);
            }
            const int32 key = name == "End"     ? kEnd
                              : name == "Home"  ? kHome
                              : name == "Left"  ? kLeft
                              : name == "Right" ? kRight
                              : name == "BS"    ? kBackspace
                              : name == "Del"   ? kDelete
                              : name == "Esc"   ? kEscape
                              : name == "Ret"   ? kReturn
                              : name == "Enter" ? kEnter
                                                : -1;
            // A name missing from the table maps to -1 and ends the test, for example {Tab}.
            ASSERT_GE(key, 0) << name;
            // Each key must report that it was taken; a key that was not taken fails the test with
            // its name.
            EXPECT_TRUE(probe->keyVirtual(key, modifiers)) << name;
        }
    }

    // Gathers the handler calls for one parameter in their order. RestartComponent calls are
    // skipped whatever their id, so a latency restart never counts as an edit.
    std::vector<HandlerCall> editsOf(Vst::ParamID id) const
    {
        std::vector<HandlerCall> found;
        for (const HandlerCall& call : handler().calls()) {
            if (call.kind != HandlerCall::Kind::RestartComponent && call.id == id)
                found.push_back(call);
        }
        return found;
    }

    // The host heard exactly one gesture for `id`, ending on `value`.
    void expectOneGesture(Vst::ParamID id, double value) const
    {
        const std::vector<HandlerCall> calls = editsOf(id);
        // The count must be exactly three: begin, one perform, end. A second perform for the same
        // id, or a stray begin, fails here.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0], (HandlerCall {HandlerCall::Kind::BeginEdit, id}));
        EXPECT_EQ(calls[1].kind, HandlerCall::Kind::PerformEdit);
        EXPECT_NEAR(calls[1].value, value, 1e-6);
        EXPECT_EQ(calls[2], (HandlerCall {HandlerCall::Kind::EndEdit, id}));
    }
};

// Bass shows "2.00"; a click, 8 and Return set it to 8 on its 0..10 scale.
TEST_F(EditorValueEditTest, TypingIntoTheBassValueReplacesIt)
{
    setParam(Bass, 0.2);
    openEditor();
    ASSERT_EQ(edit(Bass).text.value_or(""), "2.00");
    // Drops the calls made while the editor opened, so only the entry's own edits are checked.
    handler().clear();
    clickEdit(Bass);
    const ViewRecord entry = edit(Bass);
    // The click opens an entry on the shown text with all four characters selected, so the next
    // typed key replaces the whole value.
    EXPECT_EQ(entry.editing.value_or(""), "2.00");
    EXPECT_EQ(entry.selectionStart, 0);
    EXPECT_EQ(entry.selectionEnd, 4);
    keys("8");
    EXPECT_EQ(edit(Bass).editing.value_or(""), "8");
    keys("{Ret}");
    EXPECT_NEAR(param(Bass), 0.8, 1e-6);
    expectOneGesture(Bass, 0.8);
    // After the commit the edit is out of entry mode and shows the new value formatted back with
    // two decimals.
    EXPECT_EQ(edit(Bass).text.value_or(""), "8.00");
    EXPECT_FALSE(edit(Bass).editing);
}

struct EditCase {
    const char* keys;     // typed after the click that starts the entry on "2.50"
    const char* entry;    // the entry's text before it is committed
    int caret;            // in code points
    const char* commit;   // the key that ends the entry
    double value;         // Bass afterwards (< 0: unchanged, nothing sent)
};

TEST_F(EditorValueEditTest, CaretKeysAndSelectionsEditTheShownValue)
{
    // Worked trace of the sixth case: Right collapses the full selection to a caret at 4, three
    // Lefts bring it to 1, and Backspace removes the '2', leaving ".50" with the caret at 0; on
    // the 0..10 scale that is 0.05. Values above 10, such as "12.50" or "70", commit as 1.0.
    // {C-b}, {C-z} and {C-v} leave the text as it was. Esc and "abc" send nothing.
    const std::vector<EditCase> cases = {
        {"8", "8", 1, "{Ret}", 0.8},
        {"{End}5", "2.505", 5, "{Ret}", 0.2505},
        {"{Home}1", "12.50", 1, "{Enter}", 1.0},
        {"{Right}1", "2.501", 5, "{Ret}", 0.2501},
        {"{Left}0", "02.50", 1, "{Ret}", 0.25},
        {"{Right}{Left}{Left}{Left}{BS}", ".50", 0, "{Ret}", 0.05},
        {"{Home}{Del}{Del}{Del}", "0", 0, "{Ret}", 0.0},
        {"{End}{S-Left}{S-Left}9", "2.9", 3, "{Ret}", 0.29},
        {"{Home}{S-Right}{S-Right}{S-Right}7", "70", 1, "{Ret}", 1.0},
        {"{Home}{S-End}4", "4", 1, "{Ret}", 0.4},
        {"{End}{Left}{S-Home}{BS}6", "60", 1, "{Ret}", 1.0},
        {"{End}{C-a}3", "3", 1, "{Ret}", 0.3},
        {"{End}{C-b}{C-z}1", "2.501", 5, "{Ret}", 0.2501},
        {"{Del}7", "7", 1, "{Ret}", 0.7},
        {"{BS}.5", ".5", 2, "{Ret}", 0.05},
        {"7\xE6\x97\xA5\xE6\x9C\xAC{Left}{BS}", "7\xE6\x9C\xAC", 1, "{Ret}", 0.7},
        {"{End}{C-v}", "2.50", 4, "{Ret}", 0.25},
        {"9", "9", 1, "{Esc}", -1.0},
        {"abc", "abc", 3, "{Ret}", -1.0},
    };
    // The editor opens once for all cases. Each case resets Bass through setParam, and the shown
    // text must follow to "2.50" before the click.
    openEditor();
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.keys);
        setParam(Bass, 0.25);
        ASSERT_EQ(edit(Bass).text.value_or(""), "2.50");
        // Cleared for each case, so expectOneGesture only sees the calls of this case.
        handler().clear();
        clickEdit(Bass);
        keys(c.keys);
        const ViewRecord entry = edit(Bass);
        // "(none)" tells a missing entry apart from an entry whose text is empty.
        EXPECT_EQ(entry.editing.value_or("(none)"), c.entry);
        EXPECT_EQ(entry.caret, c.caret);
        keys(c.commit);
        EXPECT_FALSE(edit(Bass).editing);
        // A negative expected value marks a cancelled or unparsable entry. The parameter, the
        // handler calls and the shown text must all stay as they were.
        if (c.value < 0) {
            EXPECT_NEAR(param(Bass), 0.25, 1e-9);
            EXPECT_TRUE(editsOf(Bass).empty());
            EXPECT_EQ(edit(Bass).text.value_or(""), "2.50");
        } else {
            EXPECT_NEAR(param(Bass), c.value, 1e-6);
            expectOneGesture(Bass, c.value);
        }
    }
}

TEST_F(EditorValueEditTest, ClicksInAnEntryPlaceTheCaretAndADoubleClickSelectsAll)
{
    setParam(Treble, 0.25);
    openEditor();
    handler().clear();
    // The End key collapses the click's full selection to a caret at 4, so the clicks that follow
    // start from a plain caret.
    clickEdit(Treble);
    keys("{End}");
    clickEdit(Treble, kLeftButton, 0.05); // left of the centred text
    EXPECT_EQ(edit(Treble).caret, 0);
    EXPECT_EQ(edit(Treble).selectionEnd, 0);
    // A click near the right edge puts the caret after the last of the four characters.
    clickEdit(Treble, kLeftButton, 0.95);
    EXPECT_EQ(edit(Treble).caret, 4);
    // A shift-click extends from the caret at 4 back to 0, which selects the whole text.
    clickEdit(Treble, kLeftButton | kShiftHeld, 0.05);
    EXPECT_EQ(edit(Treble).selectionStart, 0);
    EXPECT_EQ(edit(Treble).selectionEnd, 4);
    // The plain click first collapses the selection to 0, so the full selection seen after the
    // double click comes from the double click alone.
    clickEdit(Treble, kLeftButton, 0.05);
    clickEdit(Treble, kLeftButton | kDoubleClickButton);
    EXPECT_EQ(edit(Treble).selectionStart, 0);
    EXPECT_EQ(edit(Treble).selectionEnd, 4);
    keys("6");
    EXPECT_TRUE(handler().calls().empty()) << "clicks inside the entry commit nothing";
    keys("{Ret}");
    EXPECT_NEAR(param(Treble), 0.6, 1e-6);
    expectOneGesture(Treble, 0.6);
}

TEST_F(EditorValueEditTest, AClickElsewhereCommitsAndADoubleClickStartsAnEntryWithAllSelected)
{
    setParam(Middle, 0.5);
    setParam(Output, 0.5);
    openEditor();
    handler().clear();
    // A double click on an edit that is not in an entry yet also starts one, with a four-character
    // selection.
    clickEdit(Middle, kLeftButton | kDoubleClickButton);
    EXPECT_EQ(edit(Middle).selectionEnd - edit(Middle).selectionStart, 4);
    keys("3");
    click(700, 480); // the bare panel
    EXPECT_FALSE(edit(Middle).editing);
    EXPECT_NEAR(param(Middle), 0.3, 1e-6);
    expectOneGesture(Middle, 0.3);

    // A click on another edit commits the first and starts the second.
    handler().clear();
    clickEdit(Middle);
    keys("9");
    // Clicking another edit commits Middle's entry before Output's entry starts.
    clickEdit(Output);
    EXPECT_NEAR(param(Middle), 0.9, 1e-6);
    expectOneGesture(Middle, 0.9);
    // Output shows "0.00" at normalized 0.5, so its scale differs from Bass's 0..10.
    EXPECT_EQ(edit(Output).editing.value_or(""), "0.00");
    // Typing "-25" and Return ends Output at normalized 0.0.
    keys("-25{Ret}");
    EXPECT_NEAR(param(Output), 0.0, 1e-6);
    expectOneGesture(Output, 0.0);
}

// The entry's selection and caret are drawn; both follow the zoom.
TEST_F(EditorValueEditTest, SelectionAndCaretAreDrawnAtEveryZoom)
{
    // These are the Zoom parameter's normalized values; the pixel scale they give is read back
    // from the probe.
    for (const double zoom : {0.0, 1.0}) {
        SCOPED_TRACE("zoom value " + std::to_string(zoom));
        setParam(Zoom, zoom);
        setParam(Bass, 0.25);
        openEditor();
        const double scale = probe->getZoom();
        const ViewRecord box = edit(Bass);
        // The edit's box is converted to pixels at the current scale and inset by 2 on each side
        // before the selection colour is counted.
        const int left = static_cast<int>(box.left * scale) + 2;
        const int right = static_cast<int>(box.right * scale) - 2;
        const int top = static_cast<int>(box.top * scale) + 2;
        const int bottom = static_cast<int>(box.bottom * scale) - 2;
        auto count = [&](const RenderedImage& image, uint32_t colour) {
            int found = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x)
                    found += image.at(x, y) == colour ? 1 : 0;
            }
            return found;
        };
        constexpr uint32_t kSelection = 0xff3a62a8; // 58, 98, 168
        const RenderedImage shown = renderPng("value_edit_idle.png");
        EXPECT_EQ(count(shown, kSelection), 0);
        clickEdit(Bass);
        const RenderedImage selected = renderPng(zoom == 0.0 ? "value_edit_selected_100.png" : "value_edit_selected_200.png");
        // The selection must cover more than 80 pixels at scale 1, and the bound grows with area,
        // so at scale 2 it is 320.
        EXPECT_GT(count(selected, kSelection), static_cast<int>(80 * scale * scale));
        keys("{End}");
        const RenderedImage caret = renderPng(zoom == 0.0 ? "value_edit_caret_100.png" : "value_edit_caret_200.png");
        EXPECT_EQ(count(caret, kSelection), 0);
        // With no selection shown, the caret is what must make this image differ from the idle
        // one.
        EXPECT_NE(caret, shown) << "the caret after the text";
        keys("{Esc}");
        // Escape must bring back the idle image pixel for pixel.
        EXPECT_EQ(renderPng("value_edit_after.png"), shown);
        // The editor is closed so that the next zoom reopens it at its own size.
        closeEditor();
    }
}

} // namespace
} // namespace keltor::test
