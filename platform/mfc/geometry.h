// CPoint, CSize and CRect: the POINT, SIZE and RECT records with the members the system calls.
// A rectangle holds its left and top edges and excludes its right and bottom ones.
#pragma once

#include "platform/win32/base.h"

#include <algorithm>

// Adds members but no data to SIZE, so it can stand wherever the system takes a SIZE. The SIZE
// constructor is implicit, which lets a plain record be passed or returned as a CSize.
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(SIZE o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(SIZE o) const { return !(*this == o); }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}
    // The point packed in a message's lParam (signed 16-bit halves).
    explicit CPoint(LPARAM lParam)
        : POINT{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)} {}
    void Offset(int dx, int dy) { x += dx, y += dy; }
    bool operator==(POINT o) const { return x == o.x && y == o.y; }
    bool operator!=(POINT o) const { return !(*this == o); }
    CPoint operator+(SIZE s) const { return {x + s.cx, y + s.cy}; }
    CPoint operator-(SIZE s) const { return {x - s.cx, y - s.cy}; }
    // The difference of two points is a size, and may be negative: (30, 40) - (10, 15) gives 20 by
    // 25.
    CSize operator-(POINT p) const { return {x - p.x, y - p.y}; }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    // The edges are stored as given. Swapped ones stay swapped until NormalizeRect is called, and
    // the rectangle counts as empty meanwhile.
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    // Integer division rounds toward zero: edges 10 and 21 give 15, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // The pointer is to this object itself, so a call that fills an LPRECT writes straight into
    // it.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty is wider than null: {5, 5, 5, 9} has no width and is empty, yet IsRectNull is false
    // for it.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Both sides move, so the width grows by twice dx: 10..20 inflated by 3 becomes 7..23.
    void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // The overlap (empty, at zero, when there is none); FALSE when it is empty.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) {
        // All four edges are computed before SetRect stores the first, so a or b may point to this
        // rectangle.
        SetRect(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom));
        // Apart, 0..10 and 20..30 give left 20 and right 10, an inverted span that counts as
        // empty.
        if (IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        return TRUE;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    BOOL UnionRect(LPCRECT a, LPCRECT b) {
        // Copies are taken because a or b may point to this rectangle, which is overwritten below.
        const CRect ra(*a), rb(*b);
        if (ra.IsRectEmpty()) {
            *this = rb;
        } else if (rb.IsRectEmpty()) {
            *this = ra;
        } else {
            SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                    std::max(ra.bottom, rb.bottom));
        }
        // With both empty the result is a copy of b, which need not be at zero.
        return !IsRectEmpty();
    }
    bool operator==(const RECT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RECT& o) const { return !(*this == o); }
};
