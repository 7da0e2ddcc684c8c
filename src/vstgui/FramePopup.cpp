/*
 * Keeps an open option menu as a stack of levels: the root menu at index 0 and each open submenu
 * pushed after its parent, each level holding a reference taken with remember() and dropped with
 * forget() when the level is popped or the popup is destroyed. Mouse and key handlers find the
 * level under the pointer from the deepest level down, move the hover row, open or close submenus
 * through openSubmenu, and report a chosen entry through Choice while returning false so the
 * caller closes the popup. layout sizes each level from its measured titles and shifts it into
 * bounds. draw and drawLevel paint the levels; dump writes one text line per level.
 */
#include "vstgui/FrameInternals.h"
#include "vstgui/TreeDump.h"

#include <cairo.h>

#include <algorithm>
#include <sstream>

namespace VSTGUI {
namespace {

// Row layout: a left column for the check mark, a right column for the submenu arrow, extra
// padding, and a floor on the level's width.
constexpr CCoord kCheckColumn = 18;
constexpr CCoord kArrowColumn = 16;
constexpr CCoord kTextPadding = 8;
constexpr CCoord kMinWidth = 60;

// Measuring text needs a cairo context even when nothing is being drawn, so the titles are
// measured on a throwaway 1×1 image surface with the normal font; a menu with no entries gives 0.
CCoord widestTitle(const COptionMenu& menu)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cairo = cairo_create(surface);
    CCoord widest = 0;
    {
        // The inner block ends the CDrawContext before the cairo context and surface it draws on
        // are destroyed.
        CDrawContext context(cairo, 1.0);
        context.setFont(kNormalFont);
        for (int32_t i = 0; i < menu.getNbEntries(); ++i)
            widest = std::max(widest, context.getStringWidth(menu.getEntry(i)->getTitle().data()));
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return widest;
}

// Null items, separators, titles and disabled items cannot be hovered by keys, highlighted or
// chosen; the mouse and key handlers and drawLevel all use this one test.
bool selectable(const CMenuItem* item)
{
    return item && !item->isSeparator() && !item->isTitle() && item->isEnabled();
}

} // namespace

// The root gets a reference here that the destructor releases. A popup-style menu is aligned so
// that its current value's row lies under `where`.
CFrame::Popup::Popup(COptionMenu* root, const CPoint& where, const CRect& bounds, PopupChoice onChoice)
    : bounds(bounds), onChoice(std::move(onChoice))
{
    root->remember();
    levels.push_back({root, layout(root, where, (root->getStyle() & kPopupStyle) != 0)});
}

// Releases the reference of every level still open, matching the remember() in the constructor and
// in openSubmenu.
CFrame::Popup::~Popup()
{
    for (Level& level : levels)
        level.menu->forget();
}

// Width is max(60, widest + 18 + 16 + 8), so a widest title of 50 gives 92; height is 20 per
// entry. With alignCurrent, a value of 3 moves the level up by 60, and a negative value counts as
// 0. The right and bottom edges are clamped before the left and top, so a level larger than bounds
// keeps its top-left corner inside.
CRect CFrame::Popup::layout(COptionMenu* menu, CPoint where, bool alignCurrent) const
{
    const CCoord width = std::max(kMinWidth, widestTitle(*menu) + kCheckColumn + kArrowColumn + kTextPadding);
    const CCoord height = kItemHeight * menu->getNbEntries();
    if (alignCurrent)
        where.y -= kItemHeight * std::max(0, static_cast<int32_t>(menu->getValue()));
    CRect rect(where.x, where.y, where.x + width, where.y + height);
    if (rect.right > bounds.right)
        rect.offset(bounds.right - rect.right, 0);
    if (rect.bottom > bounds.bottom)
        rect.offset(0, bounds.bottom - rect.bottom);
    if (rect.left < bounds.left)
        rect.offset(bounds.left - rect.left, 0);
    if (rect.top < bounds.top)
        rect.offset(0, bounds.top - rect.top);
    return rect;
}

// Closes every level deeper than `level` first, so at most one submenu is open per level; a
// missing or empty submenu then leaves only that closing.
void CFrame::Popup::openSubmenu(size_t level, int32_t index)
{
    while (levels.size() > level + 1) {
        levels.back().menu->forget();
        levels.pop_back();
    }
    COptionMenu* submenu = levels[level].menu->getSubMenu(index);
    if (!submenu || submenu->getNbEntries() == 0)
        return;
    const CRect& parent = levels[level].rect;
    // The submenu starts 2 units inside the parent's right edge, level with the row that opened
    // it.
    CRect rect = layout(submenu, CPoint(parent.right - 2, parent.top + kItemHeight * index), false);
    // layout moved the level left, which only happens when it hit bounds.right, so it is flipped
    // to the parent's left side. Example: parent 200–300, bounds right 320, width 92: layout gives
    // left 228 < 298, so the new left is max(bounds.left, 110).
    if (rect.left < parent.right - 2) {
        // No room on the right: open on the left of the parent level.
        const CCoord width = rect.getWidth();
        rect.left = std::max(bounds.left, parent.left - width + 2);
        rect.right = rect.left + width;
    }
    submenu->remember();
    levels.push_back({submenu, rect});
}

// Searches from the deepest level down, because a submenu may overlap its parent and is drawn
// above it. The row is (y − top) / 20, clamped to the last entry: y 45 below the top gives row 2.
bool CFrame::Popup::hit(const CPoint& where, size_t& level, int32_t& index) const
{
    for (size_t i = levels.size(); i-- > 0;) {
        const CRect& rect = levels[i].rect;
        if (rect.pointInside(where)) {
            level = i;
            index = std::clamp(static_cast<int32_t>((where.y - rect.top) / kItemHeight), 0,
                               levels[i].menu->getNbEntries() - 1);
            return true;
        }
    }
    return false;
}

// A click outside every level returns false and leaves `choice` untouched, which closes the popup
// without a choice. A click on a row that cannot be chosen keeps the popup open; a submenu row
// opens its submenu; any other row is chosen.
bool CFrame::Popup::mouseDown(const CPoint& where, Choice& choice)
{
    size_t level = 0;
    int32_t index = -1;
    if (!hit(where, level, index))
        return false;
    const CMenuItem* item = levels[level].menu->getEntry(index);
    levels[level].hover = index;
    if (!selectable(item))
        return true;
    if (item->hasSubmenu()) {
        openSubmenu(level, index);
        return true;
    }
    choice = {levels[level].menu, index};
    return false;
}

// The hover row follows the pointer. A submenu row opens its submenu only if that submenu is not
// already the next level, so moving within the row does not reopen it and reset its hover and
// deeper levels. Any other row closes the deeper levels. A pointer outside every level changes
// nothing.
void CFrame::Popup::mouseMoved(const CPoint& where)
{
    size_t level = 0;
    int32_t index = -1;
    if (!hit(where, level, index))
        return;
    levels[level].hover = index;
    const CMenuItem* item = levels[level].menu->getEntry(index);
    if (selectable(item) && item->hasSubmenu()) {
        if (levels.size() <= level + 1 || levels[level + 1].menu != item->getSubmenu())
            openSubmenu(level, index);
    } else {
        while (levels.size() > level + 1) {
            levels.back().menu->forget();
            levels.pop_back();
        }
    }
}

// Keys act only on the deepest open level.
bool CFrame::Popup::keyDown(const VstKeyCode& key, Choice& choice)
{
    Level& level = levels.back();
    const int32_t count = level.menu->getNbEntries();
    // Moves the hover row to the next selectable row, wrapping around. With no hover row (-1), the
    // search starts at the first row going down or the last going up. It tries at most `count`
    // rows, so a level with no selectable row keeps its hover. Example: 5 rows, hover 4, down: (4
    // + 1 + 5) % 5 = 0.
    auto step = [&](int32_t direction) {
        int32_t index = level.hover;
        for (int32_t tries = 0; tries < count; ++tries) {
            index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
            if (selectable(level.menu->getEntry(index))) {
                level.hover = index;
                return;
            }
        }
    };
    switch (key.virt) {
    // Escape closes the popup with no choice.
    case VKEY_ESCAPE:
        return false;
    case VKEY_DOWN:
        step(1);
        return true;
    case VKEY_UP:
        step(-1);
        return true;
    // Left closes the deepest submenu but never the root level.
    case VKEY_LEFT:
        if (levels.size() > 1) {
            levels.back().menu->forget();
            levels.pop_back();
        }
        return true;
    // On a submenu row, Right, Return and Enter open the submenu and put its hover on its first
    // row. On a plain row, Right does nothing and Return or Enter choose the row.
    case VKEY_RIGHT:
    case VKEY_RETURN:
    case VKEY_ENTER: {
        const CMenuItem* item = level.menu->getEntry(level.hover);
        if (!selectable(item))
            return true;
        if (item->hasSubmenu()) {
            // The deepest level is passed, so openSubmenu closes nothing before it opens.
            openSubmenu(levels.size() - 1, level.hover);
            if (levels.size() > 1)
                levels.back().hover = 0;
            return true;
        }
        if (key.virt == VKEY_RIGHT)
            return true;
        choice = {level.menu, level.hover};
        return false;
    }
    // Any other key is taken and keeps the popup open.
    default:
        return true;
    }
}

// True when the view is the menu of an open level or one of that menu's ancestors, found by
// walking each menu's parent chain.
bool CFrame::Popup::involves(const CView* view) const
{
    for (const Level& level : levels) {
        for (const CView* v = level.menu; v; v = v->getParentView()) {
            if (v == view)
                return true;
        }
    }
    return false;
}

// Levels are painted root first, so each submenu lies over its parent.
void CFrame::Popup::draw(CDrawContext& context) const
{
    for (size_t i = 0; i < levels.size(); ++i)
        drawLevel(context, i);
}

// Each row is 20 high and inset 1 unit from the level's border. A separator is drawn as a line
// through the middle of its row and skips the rest. The highlight appears only when the row is
// hovered and selectable, disabled text is grey, and the check mark and submenu arrow take the
// left and right columns.
void CFrame::Popup::drawLevel(CDrawContext& context, size_t index) const
{
    context.setFont(kNormalFont);
    context.setLineWidth(1);
    const Level& level = levels[index];
    context.setFillColor(CColor(44, 44, 48, 250));
    context.setFrameColor(CColor(150, 150, 150, 255));
    context.drawRect(level.rect, kDrawFilledAndStroked);
    for (int32_t i = 0; i < level.menu->getNbEntries(); ++i) {
        const CMenuItem* item = level.menu->getEntry(i);
        CRect row(level.rect.left + 1, level.rect.top + kItemHeight * i, level.rect.right - 1,
                  level.rect.top + kItemHeight * (i + 1));
        if (item->isSeparator()) {
            context.setFrameColor(CColor(110, 110, 110, 255));
            context.drawLine(CPoint(row.left + 4, row.top + kItemHeight / 2),
                             CPoint(row.right - 4, row.top + kItemHeight / 2));
            continue;
        }
        if (i == level.hover && selectable(item)) {
            context.setFillColor(CColor(58, 98, 168, 255));
            context.drawRect(row, kDrawFilled);
        }
        context.setFontColor(item->isEnabled() ? kWhiteCColor : CColor(130, 130, 130, 255));
        if (item->isChecked())
            context.drawString("\u2713", CRect(row.left, row.top, row.left + kCheckColumn, row.bottom));
        context.drawString(item->getTitle().data(),
                           CRect(row.left + kCheckColumn, row.top, row.right - kArrowColumn, row.bottom),
                           kLeftText);
        if (item->hasSubmenu())
            context.drawString("\u25B8", CRect(row.right - kArrowColumn, row.top, row.right, row.bottom));
    }
}

// One line per level: its index, its menu's tag, its rectangle, the first checked entry (-1 when
// none), the hover row, and the entries joined with '|', where a separator is written as '-' and a
// submenu entry gets a trailing '>'. Example entries: "Open|-|Recent>".
std::string CFrame::Popup::dump() const
{
    std::ostringstream out;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        int32_t checked = -1;
        std::string entries;
        for (int32_t e = 0; e < level.menu->getNbEntries(); ++e) {
            const CMenuItem* item = level.menu->getEntry(e);
            if (item->isChecked() && checked < 0)
                checked = e;
            if (e > 0)
                entries += '|';
            entries += item->isSeparator() ? std::string("-") : item->getTitle().getString();
            if (item->hasSubmenu())
                entries += '>';
        }
        out << "Popup level=" << i << " tag=" << level.menu->getTag() << " [" << level.rect.left << ','
            << level.rect.top << ',' << level.rect.right << ',' << level.rect.bottom << "] checked=" << checked
            << " hover=" << level.hover << " entries=" << quoteForDump(entries) << '\n';
    }
    return out.str();
}

} // namespace VSTGUI
