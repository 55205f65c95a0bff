// Temporary folder and temporary file names.
//
// GetTempPath takes the first set variable of WQ5_TEST_TMP (so that a test run keeps its files
// in the build tree), TMP, TEMP and TMPDIR, else "/tmp", in the form GetFullPathName gives, with a
// trailing separator. GetTempFileName makes "<path><prefix><hex>.tmp": at most three characters
// of the prefix and a number of at most four hexadecimal digits.
#pragma once

#include "platform/win32/base.h"

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// With unique == 0 a number is chosen and the file is created empty (never replacing a file);
// otherwise the name is only formed from `unique`. `tempFileName` holds MAX_PATH characters.
// Returns the number used, 0 on failure.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName);
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
