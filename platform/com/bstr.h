// Automation strings. A BSTR points at UTF-16 text that is preceded by its length in bytes (a
// 32-bit count in the 4 bytes before the text) and followed by a zero character; the length
// counts neither. A null BSTR is the empty string.
#pragma once

#include "platform/win32/base.h"

using BSTR = OLECHAR*;
using LPBSTR = BSTR*;

// Copies up to the first zero character; null for null text.
BSTR SysAllocString(const OLECHAR* psz);
// cch characters copied from psz, or left zero when psz is null.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
// len bytes copied from psz (or left zero), then a zero character; the byte length may be odd.
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
// Replace *pbstr by a new copy; FALSE (old string kept) when memory runs out.
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR bstr);
