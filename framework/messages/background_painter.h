// What a window that answers kIsDialogContainer (with the painter's address) or kIsDialogImpl
// (with the handle of a permanent window that is a painter) does for a child that shows its
// parent's background: it paints the background under a screen rectangle into a graphics.
#pragma once

#include "platform/win32/base.h"

namespace Gdiplus {
class Graphics;
}

namespace framework::messages {

class IBackgroundPainter {
public:
    // The graphics' origin stands for the rectangle's top-left corner.
    virtual void DrawBackground(Gdiplus::Graphics* graphics, const RECT& screen) = 0;

protected:
    ~IBackgroundPainter() = default;
};

} // namespace framework::messages
