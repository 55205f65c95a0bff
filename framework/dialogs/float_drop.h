// The messages between a dragged floating frame and the windows under it carry addresses (the
// mark rectangle, the frame's title). Registered messages can come from any process, so the
// sender goes through SendWithAddresses and receivers answer only what was sent that way from
// this process.
#pragma once

#include "platform/user32/user32.h"

namespace framework::dialogs {

LRESULT SendWithAddresses(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
// True while a SendWithAddresses of exactly this message and these parameters is under way.
bool IsSentWithAddresses(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace framework::dialogs
