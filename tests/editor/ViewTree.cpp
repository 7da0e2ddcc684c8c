/*
 * Parses the probe's text dump line by line into a ViewTree. Frame, Popup and Tooltip lines set
 * the tree's own fields, and every other line becomes a ViewRecord whose depth comes from its
 * indent. Each field is read as key="quoted" or key=word, found by the blank before the key, which
 * is why every body gets a leading blank. The lookups then scan the records in dump order.
 */
#include "ViewTree.h"

#include <cstdlib>
#include <sstream>

namespace keltor::test {

namespace {

// The value of `key="..."` (escapes \n, \" and \\ undone), or of `key=word`.
std::optional<std::string> field(const std::string& line, const std::string& key)
{
    // The key is searched with a blank before it, so it does not match inside a longer key ending
    // in the same letters. The quoted form is tried before the bare one.
    const std::string quoted = " " + key + "=\"";
    std::size_t at = line.find(quoted);
    if (at != std::string::npos) {
        std::string out;
        for (std::size_t i = at + quoted.size(); i < line.size(); ++i) {
            const char c = line[i];
            // A backslash takes the next character literally, except n, which becomes a newline. A
            // backslash as the last character of the line is kept as it is.
            if (c == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                out.push_back(next == 'n' ? '\n' : next);
            } else if (c == '"') {
                return out;
            } else {
                out.push_back(c);
            }
        }
        // A quoted value with no closing quote runs to the end of the line.
        return out;
    }
    const std::string plain = " " + key + "=";
    at = line.find(plain);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t start = at + plain.size();
    const std::size_t end = line.find(' ', start);
    // A bare value ends at the next blank or at the line's end; for example, " size=800x600
    // zoom=1" gives 800x600 for size.
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

ViewTree ViewTree::parse(const std::string& dump)
{
    ViewTree tree;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        std::size_t indent = line.find_first_not_of(' ');
        const std::string body = line.substr(indent);
        // The leading blank lets field, which looks for a blank before each key, find a key at the
        // very start of the body as well.
        const std::string padded = " " + body;
        if (body.rfind("Frame ", 0) == 0) {
            tree.zoom = std::atof(field(padded, "zoom").value_or("0").c_str());
            const std::string size = field(padded, "size").value_or("0x0");
            // atoi stops at the x, so 800x600 gives width 800, and the text after the x gives
            // height 600. With no size field, 0x0 gives zeros.
            tree.width = std::atoi(size.c_str());
            tree.height = std::atoi(size.substr(size.find('x') + 1).c_str());
            tree.tooltips = field(padded, "tooltips").value_or("0") == "1";
            tree.tooltipDelay = std::atoi(field(padded, "delay").value_or("0").c_str());
            continue;
        }
        if (body.rfind("Popup ", 0) == 0) {
            tree.popups.push_back(field(padded, "entries").value_or(""));
            // popups and popupChecked grow together, one entry per Popup line; checked is -1 when
            // absent.
            tree.popupChecked.push_back(std::atoi(field(padded, "checked").value_or("-1").c_str()));
            continue;
        }
        if (body.rfind("Tooltip ", 0) == 0) {
            tree.shownTooltip = field(padded, "text");
            continue;
        }
        ViewRecord view;
        // Two blanks make one level; for example, four leading blanks give depth 2.
        view.depth = static_cast<int>(indent / 2);
        view.kind = body.substr(0, body.find(' '));
        const std::size_t open = body.find('[');
        if (open != std::string::npos) {
            std::istringstream numbers(body.substr(open + 1));
            char comma = 0;
            // The bounds after the first [ are read as left, top, right and bottom, with each
            // comma read into a char and dropped. Without a [ the bounds stay 0.
            numbers >> view.left >> comma >> view.top >> comma >> view.right >> comma >> view.bottom;
        }
        // A flag counts as set only when its value is exactly 1; an absent flag is false.
        view.visible = field(padded, "visible").value_or("0") == "1";
        view.mouse = field(padded, "mouse").value_or("0") == "1";
        view.transparent = field(padded, "transparent").value_or("0") == "1";
        // The tag stays empty when absent, so a view with tag 0 differs from a view with no tag.
        if (const auto tag = field(padded, "tag"))
            view.tag = std::atoi(tag->c_str());
        view.value = std::atof(field(padded, "value").value_or("0").c_str());
        view.text = field(padded, "text");
        view.editing = field(padded, "editing");
        // Caret and selection are read only for a view being edited; otherwise they stay -1. A
        // selection of 2,5 gives start 2 and end 5.
        if (view.editing) {
            view.caret = std::atoi(field(padded, "caret").value_or("-1").c_str());
            const std::string selection = field(padded, "selection").value_or("-1,-1");
            view.selectionStart = std::atoi(selection.c_str());
            view.selectionEnd = std::atoi(selection.substr(selection.find(',') + 1).c_str());
        }
        view.tooltip = field(padded, "tooltip");
        view.entries = std::atoi(field(padded, "entries").value_or("0").c_str());
        view.bitmap = field(padded, "bitmap").value_or("");
        tree.views.push_back(view);
    }
    return tree;
}

std::vector<const ViewRecord*> ViewTree::ofKind(const std::string& kind) const
{
    // The returned pointers point into views and stay valid only while the vector is left
    // unchanged.
    std::vector<const ViewRecord*> found;
    for (const ViewRecord& view : views) {
        if (view.kind == kind)
            found.push_back(&view);
    }
    return found;
}

std::vector<const ViewRecord*> ViewTree::withTag(int32_t tag) const
{
    std::vector<const ViewRecord*> found;
    for (const ViewRecord& view : views) {
        if (view.tag && *view.tag == tag)
            found.push_back(&view);
    }
    return found;
}

const ViewRecord* ViewTree::find(int32_t tag, const std::string& kind) const
{
    const ViewRecord* found = nullptr;
    for (const ViewRecord& view : views) {
        if (view.tag && *view.tag == tag && view.kind == kind) {
            // A second match makes find return null, so an ambiguous lookup reads the same as a
            // missing one.
            if (found != nullptr)
                return nullptr;
            found = &view;
        }
    }
    return found;
}

const ViewRecord* ViewTree::withBitmap(const std::string& bitmap) const
{
    // Returns the first view in dump order whose bitmap name matches exactly.
    for (const ViewRecord& view : views) {
        if (view.bitmap == bitmap)
            return &view;
    }
    return nullptr;
}

} // namespace keltor::test
