// One line of UTF-8 text with a caret and a selection, edited the way a text field
// is: typing replaces the selection, the arrow keys, Home and End move the caret or
// (extending) the selection's moving end, Backspace and Delete remove the selection
// or one code point. Positions are byte offsets that always lie between code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace VSTGUI {

class EditableText {
public:
    EditableText() = default;
    // Caret at the end, nothing selected; invalid UTF-8 and control characters dropped.
    explicit EditableText(std::string_view text);

    const std::string& text() const { return content; }
    std::size_t caret() const { return caretAt; }
    // The selection's fixed end; equal to the caret when nothing is selected.
    std::size_t anchor() const { return anchorAt; }
    bool hasSelection() const { return caretAt != anchorAt; }
    std::size_t selectionStart() const { return caretAt < anchorAt ? caretAt : anchorAt; }
    std::size_t selectionEnd() const { return caretAt < anchorAt ? anchorAt : caretAt; }

    void selectAll();
    // With `extend` the anchor stays and the selection grows or shrinks; without it a
    // selection collapses (Left and Right to its start and end).
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void moveHome(bool extend);
    void moveEnd(bool extend);
    // Puts the caret at `offset` (moved back to the start of its code point, kept
    // inside the text).
    void setCaret(std::size_t offset, bool extend);

    // Replaces the selection (or inserts at the caret) with `utf8`, from which invalid
    // sequences and control characters are dropped; the caret follows the insertion.
    void insert(std::string_view utf8);
    // Backspace: the selection, else the code point before the caret.
    void deleteBackward();
    // Delete: the selection, else the code point after the caret.
    void deleteForward();

    // The number of code points before byte offset `offset`.
    std::size_t codePointIndex(std::size_t offset) const;

private:
    std::size_t previousBoundary(std::size_t offset) const;
    std::size_t nextBoundary(std::size_t offset) const;
    void moveTo(std::size_t offset, bool extend);
    void eraseSelection();

    std::string content;
    std::size_t caretAt = 0;
    std::size_t anchorAt = 0;
};

// Valid UTF-8 without control characters (below U+0020, U+007F to U+009F).
std::string printableText(std::string_view utf8);
// The first line of `text` (up to a line feed or carriage return), as printableText:
// what a paste inserts.
std::string firstLineText(std::string_view utf8);
// Latin-1 bytes (the X11 STRING type) as UTF-8.
std::string latin1ToUtf8(std::string_view latin1);
// A Unicode code point as UTF-8 ("" for a surrogate or a value beyond U+10FFFF).
std::string utf8Of(char32_t codePoint);

} // namespace VSTGUI
