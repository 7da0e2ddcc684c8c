// A point in view coordinates.
#pragma once

#include "vstgui/VstguiTypes.h"

namespace VSTGUI {

// Plain value type that defaults to (0, 0).
struct CPoint {
    constexpr CPoint() = default;
    constexpr CPoint(CCoord x, CCoord y) : x(x), y(y) {}

    CPoint& offset(CCoord dx, CCoord dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    CPoint& offset(const CPoint& delta) { return offset(delta.x, delta.y); }
    // Assigns both coordinates and returns the point, so a call such as where(10, 20) can be
    // chained.
    CPoint& operator()(CCoord newX, CCoord newY)
    {
        x = newX;
        y = newY;
        return *this;
    }
    // Compares exactly, with no tolerance.
    constexpr bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const CPoint& other) const { return !(*this == other); }
    constexpr CPoint operator+(const CPoint& other) const { return {x + other.x, y + other.y}; }
    constexpr CPoint operator-(const CPoint& other) const { return {x - other.x, y - other.y}; }
    CPoint& operator+=(const CPoint& other) { return offset(other.x, other.y); }
    // Subtracts by offsetting with the negated components.
    CPoint& operator-=(const CPoint& other) { return offset(-other.x, -other.y); }

    CCoord x = 0;
    CCoord y = 0;
};

} // namespace VSTGUI
