// What a dialog container, which answers kIsDialogContainer with the address of its painter, does
// for a child that shows its parent's background: it paints its page under a screen rectangle
// into a graphics.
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
