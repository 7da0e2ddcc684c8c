// A rectangle (left, top, right, bottom) in view coordinates; right and bottom are exclusive.
#pragma once

#include "vstgui/CPoint.h"

#include <algorithm>

namespace VSTGUI {

// Plain value type. Nothing keeps left at or below right, and the getters simply subtract, so an
// inverted rectangle has a negative width.
struct CRect {
    constexpr CRect() = default;
    constexpr CRect(CCoord left, CCoord top, CCoord right, CCoord bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }
    // The second point is a size, not a corner. Example: origin (10, 5) and size (30, 20) give
    // (10, 5, 40, 25).
    constexpr CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y)
    {
    }

    constexpr CCoord getWidth() const { return right - left; }
    constexpr CCoord getHeight() const { return bottom - top; }
    CRect& setWidth(CCoord width)
    {
        right = left + width;
        return *this;
    }
    CRect& setHeight(CCoord height)
    {
        bottom = top + height;
        return *this;
    }
    constexpr CPoint getTopLeft() const { return {left, top}; }
    constexpr CPoint getBottomRight() const { return {right, bottom}; }
    constexpr CPoint getSize() const { return {getWidth(), getHeight()}; }
    // Example: (0, 0, 10, 4) gives a centre of (5, 2).
    constexpr CPoint getCenter() const { return {left + getWidth() / 2, top + getHeight() / 2}; }

    CRect& offset(CCoord dx, CCoord dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    CRect& offset(const CPoint& delta) { return offset(delta.x, delta.y); }
    // Keeps the width and height and only moves the top-left corner to the given point.
    CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
    CRect& moveTo(const CPoint& where) { return moveTo(where.x, where.y); }
    // Positive values shrink every side. Example: (0, 0, 100, 50) inset by (10, 5) gives (10, 5,
    // 90, 45). An inset of more than half the width leaves right below left, and isEmpty is then
    // true.
    CRect& inset(CCoord dx, CCoord dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    CRect& extend(CCoord dx, CCoord dy) { return inset(-dx, -dy); }
    // Intersects the two rectangles, but right and bottom never fall below left and top. Example:
    // (0, 0, 10, 10) bound to (20, 20, 30, 30) gives the empty (20, 20, 20, 20).
    CRect& bound(const CRect& other)
    {
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        right = std::max(left, std::min(right, other.right));
        bottom = std::max(top, std::min(bottom, other.bottom));
        return *this;
    }
    // Forms the bounding box with no check for empty input, so uniting with a default (0, 0, 0, 0)
    // stretches the result to the origin.
    CRect& unite(const CRect& other)
    {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
        return *this;
    }

    constexpr bool pointInside(const CPoint& where) const
    {
        // Half-open: a point on the right or bottom edge is outside.
        return where.x >= left && where.x < right && where.y >= top && where.y < bottom;
    }
    constexpr bool rectOverlap(const CRect& other) const
    {
        // Rectangles that only touch along an edge do not overlap.
        return right > other.left && left < other.right && bottom > other.top && top < other.bottom;
    }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool operator==(const CRect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    constexpr bool operator!=(const CRect& other) const { return !(*this == other); }

    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;
};

} // namespace VSTGUI
