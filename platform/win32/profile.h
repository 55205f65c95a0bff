// Profile (ini) files: GetPrivateProfileString and its relatives, with Windows' results.
//
// The file name goes through the path layer; a name without a folder is taken from the current
// directory (there is no Windows folder here). Section and key names compare without case. Writes
// change only the lines they concern and replace the file atomically (temporary file + rename).
// A write whose section, key or value could not be read back the same (a line break anywhere, a
// "]" in a section name, a "=" in a key, or a key beginning with "[" or ";") is refused with
// ERROR_INVALID_PARAMETER instead of damaging the file.
#pragma once

#include "platform/win32/base.h"

// app null: the section names; key null: the keys of the section; both as a list of
// NUL-terminated strings ending with an extra NUL. A value or a list that does not fit is cut:
// a value to size - 1 characters (returns size - 1), a list with its last string cut and two
// NULs (returns size - 2). A missing file, section or key gives the default (trailing blanks
// removed; null is "").
DWORD GetPrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
DWORD GetPrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
// The leading decimal number of the value (0 when there is none); the default for a missing or
// empty value.
UINT GetPrivateProfileIntA(LPCSTR app, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Creates the file, section and key as needed; a null value deletes the key, a null key the
// section. A null app writes nothing and returns FALSE.
BOOL WritePrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR value, LPCSTR fileName);
// The entries of a section as "key=value" strings, in the list form above.
DWORD GetPrivateProfileSectionA(LPCSTR app, LPSTR buffer, DWORD size, LPCSTR fileName);
// Replaces the entries of a section with the given list of strings (null deletes the section).
BOOL WritePrivateProfileSectionA(LPCSTR app, LPCSTR lines, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);
