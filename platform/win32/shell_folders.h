// The shell's special folders (shell32). Only the roaming application-data folder is known: it is
// the folder named by WQ5_APPDATA_DIR, else $XDG_CONFIG_HOME, else $HOME/.config, shown as the path
// layer shows host paths. The folder is reported whether or not it exists, as Windows reports it.
#pragma once

#include "platform/win32/base.h"

constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// path holds MAX_PATH characters. S_OK; E_INVALIDARG for another folder or a null path; E_FAIL when
// the folder cannot be told or does not fit.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
