// The answer CommDlgExtendedError gives: the last common dialog's error on this thread.
#pragma once

#include "platform/win32/base.h"

namespace platform::comdlg32 {
void SetExtendedError(DWORD error);
} // namespace platform::comdlg32
