// The background behind the framework's list and tree views: the enclosing dialog container or
// framework dialog paints it, so that a view on a picture background shows the picture.
#pragma once

#include "platform/gdiplus/gdiplus.h"
#include "platform/user32/user32.h"

namespace framework::views {

// Walks the ancestors of the view: the first dialog container (else the first framework dialog)
// paints into the graphics, which draws in the view's client coordinates, behind the view's screen
// rectangle. The walk goes on past an ancestor that painted nothing, unless stopAtFirst. Answers
// the ancestor that painted (the first one found with stopAtFirst), or null.
HWND PaintAncestorBackground(HWND view, Gdiplus::Graphics* graphics, const RECT& screen, bool stopAtFirst);

// The window's client rectangle in screen coordinates.
RECT ClientOnScreen(HWND window);

} // namespace framework::views
