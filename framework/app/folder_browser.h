// The shell's folder browser as the framework asks for a folder: it opens at the given folder and
// writes the chosen one back.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/user32/user32.h"

// Opens the folder browser over owner with the title and the browser flags, starting at path (when
// it names one). The chosen folder replaces path (empty after a cancel); true when the user
// chose one.
bool BrowseForFolder(HWND owner, const char* title, UINT flags, CString& path);
