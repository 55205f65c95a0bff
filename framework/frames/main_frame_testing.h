// Test seams of the main and child frames.
#pragma once

#include "platform/win32/base.h"

#include <functional>

namespace framework::frames::testing {
// What "wmQornVisSuspendGraphicsDev" calls instead of the engine's ResetAllDevices (empty: the
// engine's).
void SetDeviceReset(std::function<HRESULT()> reset);
// The child frames ask behaviour 232 and feature 84 again for their captions.
void ForgetCaptionMode();
} // namespace framework::frames::testing
