// The editor's view tree as its probe dumps it, parsed into one record per view
// (and the frame, popup and tooltip lines), for tests to look views up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keltor::test {

struct ViewRecord {
    int depth = 0;
    std::string kind;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool visible = false;
    bool mouse = false;
    bool transparent = false;
    std::optional<int32_t> tag;
    double value = 0.0;
    std::optional<std::string> text;
    // A text edit's entry while the user types: its text, caret and selection (code points).
    std::optional<std::string> editing;
    int32_t caret = -1;
    int32_t selectionStart = -1;
    int32_t selectionEnd = -1;
    std::optional<std::string> tooltip;
    int32_t entries = 0;
    std::string bitmap;
};

struct ViewTree {
    std::vector<ViewRecord> views;
    double zoom = 0.0;
    int32_t width = 0;
    int32_t height = 0;
    bool tooltips = false;
    int32_t tooltipDelay = 0;
    std::vector<std::string> popups;          // "entries" of each open popup level
    std::vector<int32_t> popupChecked;        // the checked entry of each level, -1 for none
    std::optional<std::string> shownTooltip;

    static ViewTree parse(const std::string& dump);

    // Views of a kind (exact class name) or with a tag, in tree order.
    std::vector<const ViewRecord*> ofKind(const std::string& kind) const;
    std::vector<const ViewRecord*> withTag(int32_t tag) const;
    // The one view with this tag and kind, null when there is none.
    const ViewRecord* find(int32_t tag, const std::string& kind) const;
    const ViewRecord* withBitmap(const std::string& bitmap) const;
};

} // namespace keltor::test
