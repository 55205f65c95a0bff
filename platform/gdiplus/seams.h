// Test seams of the GDI+ layer; each is reset before every test.
#pragma once

#include "platform/gdiplus/types.h"

namespace platform::gdiplus::testing {

// Makes every later Save (to a file or a stream) fail with this status and write nothing; Ok
// restores normal saving.
void SetSaveFailure(Gdiplus::Status status);

// GdiplusStartup calls minus GdiplusShutdown calls.
int StartupCount();

}  // namespace platform::gdiplus::testing
