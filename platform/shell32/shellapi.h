// The shell's launch and drop calls: ShellExecuteA (recorded with the program launches of
// platform/win32/launch.h, never run in tests), and the dropped-file calls over HDROP.
#pragma once

#include "platform/user32/drop.h"

// ShellExecute answers a value above 32 on success, else one of these.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// A program (an executable file) starts with the parameters split by the Windows rules as its
// arguments; anything else (a document, a folder, an address) opens with the desktop's opener.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCmd);

// Sets or clears WS_EX_ACCEPTFILES: only a window that accepts files is told of a drop.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// 0xFFFFFFFF gives the number of names; a null buffer the length of a name (without its NUL);
// else the name, cut to cch - 1 characters, and the characters copied. 0 for a missing index.
UINT DragQueryFileA(HDROP drop, UINT file, LPSTR buffer, UINT cch);
// Frees the drop.
void DragFinish(HDROP drop);
