// Test seams of the main frame.
#pragma once

#include "platform/win32/base.h"

#include <functional>

namespace framework::frames::testing {
// What "wmQornVisSuspendGraphicsDev" calls instead of the engine's ResetAllDevices (empty: the
// engine's).
void SetDeviceReset(std::function<HRESULT()> reset);
} // namespace framework::frames::testing
