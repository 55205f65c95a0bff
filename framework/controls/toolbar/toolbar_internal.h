// Pieces the toolbar's sources share: layout entries, resource texts and images.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win32/base.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Gdiplus {
class Image;
}

namespace qftoolbar {

// One laid-out element or layout group.
struct LayoutEntry {
    int key = 0;
    int extent = 0;
    int type = 0;
    int index = 0;
    int groupCount = 0;
    int firstX = 0, firstY = 0;
    int boxWidth = 0, boxHeight = 0;
    int crossStart = 0, crossLength = 0;
    std::vector<int> members;
};

// The geometry an entry is built from.
struct LayoutSource {
    int x = 0, y = 0, width = 0, height = 0;
    uint32_t groupBits = 0;
};

// Entries of items: single ones and groups (an opener's group runs to the next item with the
// complement of its bits, or to the end). vertical picks the main axis.
std::vector<LayoutEntry> GroupEntries(const std::vector<LayoutSource>& items, const std::vector<int>& order,
                                      bool vertical, int type);
void SortEntries(std::vector<LayoutEntry>& entries);

// The string resource along the resource chain ("" when missing).
CString ResourceString(UINT id);
// The n-th (0-based) "\n"-separated part of a text, "" when there is none.
CString SubString(const CString& text, int n);
std::wstring Wide(const char* utf8);
// A new copy of the application's image (the caller owns it), null without one.
Gdiplus::Image* LoadOwnedImage(uint32_t id);
// The application's cached image (not owned).
Gdiplus::Image* LoadSharedImage(uint32_t id);

// Rectangle helpers: a point inside [left, right) x [top, bottom), an empty rectangle, a move.
inline bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
inline void Offset(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

} // namespace qftoolbar
