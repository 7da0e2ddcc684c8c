// The text of a value entry: caret moves, selections, insertion and deletion on
// UTF-8 code points, and the cleaning of typed and pasted text.
#include "vstgui/EditableText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VSTGUI::EditableText;

// One operation per character: < > left/right, [ ] home/end, { } shift+left/right,
// ( ) shift+home/end, A select all, B backspace, D delete, 0-9 caret to that byte
// offset, s0-s9 (two characters) extend the selection to that offset; 'i' inserts
// the case's insertion text.
void run(EditableText& field, const std::string& operations, const std::string& insertion)
{
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const char op = operations[i];
        switch (op) {
        case '<': field.moveLeft(false); break;
        case '>': field.moveRight(false); break;
        case '[': field.moveHome(false); break;
        case ']': field.moveEnd(false); break;
        case '{': field.moveLeft(true); break;
        case '}': field.moveRight(true); break;
        case '(': field.moveHome(true); break;
        case ')': field.moveEnd(true); break;
        case 'A': field.selectAll(); break;
        case 'B': field.deleteBackward(); break;
        case 'D': field.deleteForward(); break;
        case 'i': field.insert(insertion); break;
        // The target offset is the character after 's', and the pre-increment makes the loop skip
        // it. For example, "1s3" puts the caret at byte 1, then moves it to byte 3 with the anchor
        // left at 1, which selects bytes 1 to 3.
        case 's': field.setCaret(static_cast<std::size_t>(operations[++i] - '0'), true); break;
        // Every other character is read as a digit, with its distance from '0' giving the byte
        // offset. So only offsets 0 to 9 can be reached, and the selection collapses to that
        // point.
        default: field.setCaret(static_cast<std::size_t>(op - '0'), false); break;
        }
    }
}

// A row starts a field with `start`, runs `operations` and expects exactly `text`, `caret` and
// `anchor`. Caret and anchor are byte offsets into the UTF-8 text and are equal when nothing is
// selected.
struct FieldCase {
    const char* what;
    const char* start;
    const char* operations;
    const char* insertion;
    const char* text;
    std::size_t caret;
    std::size_t anchor;
};

// In "shift+left extends from the caret", ']' puts the caret at 5 and each '{' moves only the
// caret, from 5 to 3, leaving the anchor at 5. In "delete removes the selection", "3s1" selects
// bytes 1 to 3 with the caret at 1, so 'D' takes "23" out of "12345" and leaves "145". In the
// insertion rows the caret ends after the bytes that were kept, so three kept digits give caret 3.
const std::vector<FieldCase> kFieldCases = {
    {"a new field has its caret at the end", "2.00", "", "", "2.00", 4, 4},
    {"typing replaces the whole selection", "2.00", "Ai", "8", "8", 1, 1},
    {"left collapses a selection to its start", "2.00", "A<", "", "2.00", 0, 0},
    {"right collapses a selection to its end", "2.00", "A>", "", "2.00", 4, 4},
    {"left and right step one character", "2.00", "<<>", "", "2.00", 3, 3},
    {"left stops at the start, right at the end", "ab", "[<<]>>", "", "ab", 2, 2},
    {"insert at the caret", "2.00", "[>i", "5", "25.00", 2, 2},
    {"backspace at the caret", "2.00", "<B", "", "2.0", 2, 2},
    {"backspace at the start does nothing", "2.00", "[B", "", "2.00", 0, 0},
    {"delete at the caret", "2.00", "[D", "", ".00", 0, 0},
    {"delete at the end does nothing", "2.00", "]D", "", "2.00", 4, 4},
    {"backspace removes the selection", "12345", "1s3B", "", "145", 1, 1},
    {"delete removes the selection", "12345", "3s1D", "", "145", 1, 1},
    {"shift+left extends from the caret", "12345", "]{{", "", "12345", 3, 5},
    {"shift+right shrinks it again", "12345", "]{{}", "", "12345", 4, 5},
    {"shift+home selects to the start", "12345", "2(", "", "12345", 0, 2},
    {"shift+end selects to the end", "12345", "2)", "", "12345", 5, 2},
    {"typing over a shift selection", "12345", "]{{i", "9", "1239", 4, 4},
    {"the selection crosses the anchor", "12345", "2}}}{{{{{", "", "12345", 0, 2},
    {"setting the caret collapses", "12345", "A3", "", "12345", 3, 3},
    {"left over a two-byte character", "a\xC3\xA9" "b", "<<", "", "a\xC3\xA9" "b", 1, 1},
    {"backspace removes a whole three-byte character", "\xE6\x97\xA5\xE6\x9C\xAC", "B", "",
     "\xE6\x97\xA5", 3, 3},
    {"delete removes a whole four-byte character", "\xF0\x9F\x8E\xB8x", "[D", "", "x", 0, 0},
    {"right steps over a four-byte character", "\xF0\x9F\x8E\xB8x", "[>", "", "\xF0\x9F\x8E\xB8x", 4, 4},
    {"a caret inside a character moves to its start", "\xE6\x97\xA5", "2", "", "\xE6\x97\xA5", 0, 0},
    {"insertion keeps Japanese text", "5", "[i", "\xE6\x97\xA5", "\xE6\x97\xA5" "5", 3, 3},
    {"insertion drops control characters", "", "i", "1\t2\x01" "3\x7F", "123", 3, 3},
    {"insertion drops C1 controls and invalid bytes", "", "i", "4\xC2\x85" "5\xFF\xC3" "6\xED\xA0\x80", "456", 3, 3},
    {"insertion drops overlong forms", "", "i", "\xC0\xAF" "7\xE0\x80\xAF", "7", 1, 1},
};

TEST(EditableTextTest, CaretSelectionAndEditsWorkOnCodePoints)
{
    for (const FieldCase& c : kFieldCases) {
        // The whole table runs inside one test, so the trace names the row that failed.
        SCOPED_TRACE(c.what);
        EditableText field(c.start);
        run(field, c.operations, c.insertion);
        EXPECT_EQ(field.text(), c.text);
        EXPECT_EQ(field.caret(), c.caret);
        EXPECT_EQ(field.anchor(), c.anchor);
    }
}

TEST(EditableTextTest, CodePointIndexCountsCharactersBeforeAnOffset)
{
    // The field is 5 bytes: one byte, a three-byte character, then one byte. Offset 4, just after
    // the three-byte character, counts 2 code points, and offset 5 counts all 3. An offset past
    // the end, such as 99, also gives 3.
    const EditableText field("a\xE6\x97\xA5" "b");
    EXPECT_EQ(field.codePointIndex(0), 0u);
    EXPECT_EQ(field.codePointIndex(1), 1u);
    EXPECT_EQ(field.codePointIndex(4), 2u);
    EXPECT_EQ(field.codePointIndex(5), 3u);
    EXPECT_EQ(field.codePointIndex(99), 3u);
}

TEST(EditableTextTest, PastedTextIsItsFirstLineWithoutControlCharacters)
{
    // The text stops at the first CR or LF and loses its tabs, so the first input becomes "3.5". A
    // leading newline leaves nothing, while spaces and multi-byte characters are kept.
    EXPECT_EQ(VSTGUI::firstLineText("3\t.5\r\nsecond"), "3.5");
    EXPECT_EQ(VSTGUI::firstLineText("\nsecond"), "");
    EXPECT_EQ(VSTGUI::firstLineText("-12 dB\nx"), "-12 dB");
    EXPECT_EQ(VSTGUI::firstLineText("\xE6\x97\xA5\xE6\x9C\xAC\r"), "\xE6\x97\xA5\xE6\x9C\xAC");
}

TEST(EditableTextTest, Latin1BecomesUtf8)
{
    // Each byte from 0x80 up becomes two UTF-8 bytes, so 0xB0 gives C2 B0 and 0xE9 gives C3 A9.
    // ASCII bytes pass through unchanged.
    EXPECT_EQ(VSTGUI::latin1ToUtf8("2.5\xB0"), "2.5\xC2\xB0");
    EXPECT_EQ(VSTGUI::latin1ToUtf8("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
    // utf8Of encodes a single code point and gives an empty string for a surrogate such as 0xD800
    // or for a value above 0x10FFFF.
    EXPECT_EQ(VSTGUI::utf8Of(0x1F3B8), "\xF0\x9F\x8E\xB8");
    EXPECT_EQ(VSTGUI::utf8Of(0xD800), "");
    EXPECT_EQ(VSTGUI::utf8Of(0x110000), "");
}

} // namespace
