/*
 * UTF-8 helpers and the EditableText model. Text enters only through printableText, on
 * construction and on insert, so content holds valid UTF-8 without control characters. The
 * boundary helpers step over continuation bytes, which keeps the caret and the anchor at the start
 * of a code point. The selection is the range between anchor and caret, and every edit goes
 * through eraseSelection. The two delete methods first widen an empty selection by one code point.
 */
#include "vstgui/EditableText.h"

#include <algorithm>

namespace VSTGUI {
namespace {

bool isContinuation(unsigned char byte)
{
    // A continuation byte has the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// Decodes the code point at `at`; false (and `length` 1) for an invalid sequence:
// a stray continuation byte, a cut sequence, an overlong form, a surrogate or a
// value beyond U+10FFFF.
bool decode(std::string_view text, std::size_t at, char32_t& codePoint, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    length = 1;
    std::size_t extra = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return true;
    }
    // The lead byte's high bits give the number of continuation bytes and the smallest value that
    // needs this length.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        minimum = 0x80;
        codePoint = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        minimum = 0x800;
        codePoint = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        minimum = 0x10000;
        codePoint = lead & 0x07u;
    } else {
        return false;
    }
    // The last continuation byte must lie inside the text. A lone 0xC3 at offset 0 of a 1-byte
    // text gives 0+1 >= 1, so it is invalid with length 1.
    if (at + extra >= text.size())
        return false;
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte))
            return false;
        // Each continuation byte adds 6 bits: C3 A9 gives 0x03<<6 | 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    // Overlong forms fail the minimum check; C0 80 decodes to 0, which is below 0x80.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    length = extra + 1;
    return true;
}

bool isControl(char32_t codePoint)
{
    // Covers the C0 controls, DEL and the C1 controls.
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

} // namespace

std::string utf8Of(char32_t c)
{
    std::string out;
    // Surrogates return empty, and values from 0x110000 up match no branch and also return empty.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return {};
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string printableText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t codePoint = 0;
        std::size_t length = 1;
        // An invalid byte is skipped alone, so decoding resumes at the next byte: "a\xFFb" becomes
        // "ab". A valid control character is dropped whole, with all of its bytes.
        if (decode(utf8, at, codePoint, length) && !isControl(codePoint))
            out.append(utf8.substr(at, length));
        at += length;
    }
    return out;
}

std::string firstLineText(std::string_view utf8)
{
    // When there is no line break, find_first_of returns npos and the whole text is kept.
    return printableText(utf8.substr(0, utf8.find_first_of("\r\n")));
}

std::string latin1ToUtf8(std::string_view latin1)
{
    std::string out;
    // Each Latin-1 byte is the code point of the same value, so bytes from 0x80 up become two
    // UTF-8 bytes.
    for (const char byte : latin1)
        out += utf8Of(static_cast<unsigned char>(byte));
    return out;
}

EditableText::EditableText(std::string_view text) : content(printableText(text))
{
    caretAt = anchorAt = content.size();
}

std::size_t EditableText::previousBoundary(std::size_t offset) const
{
    // Steps back over continuation bytes to the lead byte: in "aé" (61 C3 A9), going back from 3
    // gives 1.
    offset = std::min(offset, content.size());
    if (offset == 0)
        return 0;
    --offset;
    while (offset > 0 && isContinuation(static_cast<unsigned char>(content[offset])))
        --offset;
    return offset;
}

std::size_t EditableText::nextBoundary(std::size_t offset) const
{
    // Past the end it stays at the end, so moving right at the end does nothing.
    if (offset >= content.size())
        return content.size();
    ++offset;
    while (offset < content.size() && isContinuation(static_cast<unsigned char>(content[offset])))
        ++offset;
    return offset;
}

void EditableText::moveTo(std::size_t offset, bool extend)
{
    caretAt = offset;
    if (!extend)
        anchorAt = offset;
}

void EditableText::selectAll()
{
    anchorAt = 0;
    caretAt = content.size();
}

void EditableText::moveLeft(bool extend)
{
    // Without shift, a selection collapses to its start rather than moving one further left;
    // moveRight does the same at the end.
    if (hasSelection() && !extend)
        moveTo(selectionStart(), false);
    else
        moveTo(previousBoundary(caretAt), extend);
}

void EditableText::moveRight(bool extend)
{
    if (hasSelection() && !extend)
        moveTo(selectionEnd(), false);
    else
        moveTo(nextBoundary(caretAt), extend);
}

void EditableText::moveHome(bool extend)
{
    moveTo(0, extend);
}

void EditableText::moveEnd(bool extend)
{
    moveTo(content.size(), extend);
}

void EditableText::setCaret(std::size_t offset, bool extend)
{
    offset = std::min(offset, content.size());
    // An offset inside a code point moves back to its lead byte. Offsets 0 and the text's end are
    // never moved.
    while (offset > 0 && offset < content.size() && isContinuation(static_cast<unsigned char>(content[offset])))
        --offset;
    moveTo(offset, extend);
}

void EditableText::eraseSelection()
{
    const std::size_t start = selectionStart();
    // An empty selection erases nothing and only sets both ends to the caret.
    content.erase(start, selectionEnd() - start);
    caretAt = anchorAt = start;
}

void EditableText::insert(std::string_view utf8)
{
    // Filtering runs before the erase, so pasting text that filters to nothing still removes the
    // selection.
    const std::string inserted = printableText(utf8);
    eraseSelection();
    content.insert(caretAt, inserted);
    caretAt += inserted.size();
    anchorAt = caretAt;
}

void EditableText::deleteBackward()
{
    // At offset 0, previousBoundary gives 0, so Backspace there removes nothing.
    if (!hasSelection())
        anchorAt = previousBoundary(caretAt);
    eraseSelection();
}

void EditableText::deleteForward()
{
    if (!hasSelection())
        anchorAt = nextBoundary(caretAt);
    eraseSelection();
}

std::size_t EditableText::codePointIndex(std::size_t offset) const
{
    offset = std::min(offset, content.size());
    std::size_t count = 0;
    // Counts lead bytes, one per code point because content is valid UTF-8: in "aé", offset 3
    // gives 2.
    for (std::size_t at = 0; at < offset; ++at) {
        if (!isContinuation(static_cast<unsigned char>(content[at])))
            ++count;
    }
    return count;
}

} // namespace VSTGUI
