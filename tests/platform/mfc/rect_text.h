// Rectangles as "left,top,right,bottom" text, so layout tables read and fail legibly.
#pragma once

#include "platform/mfc/wnd.h"

#include <string>

inline std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A child's rectangle in its parent's client coordinates.
inline std::string ChildRectText(CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    child->GetParent()->ScreenToClient(&r);
    return RectText(r);
}
