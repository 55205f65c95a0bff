// The shell's launch and drop calls: ShellExecuteA (recorded with the program launches of
// platform/win32/launch.h, never run in tests), and the dropped-file calls over HDROP.
#pragma once

#include "platform/win32/base.h"

// ShellExecute answers a value above 32 on success, else one of these.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// A program (an executable file) starts with the parameters split by the Windows rules as its
// arguments; anything else (a document, a folder, an address) opens with the desktop's opener.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCmd);
