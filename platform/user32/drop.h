// Dropped files: the HDROP that WM_DROPFILES carries, a global memory block holding a DROPFILES
// record followed by the names, each NUL-terminated, with a NUL after the last. The shell's
// DragQueryFile reads it; the test driver makes one to drop files on a window.
#pragma once

#include "platform/user32/user32.h"

#include <string>
#include <vector>

WQ5_DECLARE_HANDLE(HDROP);

struct DROPFILES {
    DWORD pFiles; // offset of the names from the start of the record
    POINT pt;     // where the files were dropped, in client coordinates
    BOOL fNC;     // dropped on the non-client area
    BOOL fWide;   // names in UTF-16, else ANSI
};

namespace platform::user32 {
// A drop of UTF-8 names as UTF-16 names; null when there is no memory for it. The receiver frees it
// with DragFinish.
HDROP CreateDrop(const std::vector<std::string>& files, POINT client, bool nonClient);
} // namespace platform::user32
