// Global memory blocks (GlobalAlloc and friends), as clipboard data, drag-and-drop media and
// HGLOBAL streams use them.
//
// A fixed block's handle is its address; a movable block's handle is a separate token that
// GlobalLock turns into the address, counting locks. Handles are looked up in a table, so a stale
// or foreign handle fails cleanly instead of touching memory. GlobalSize reports the usable size,
// which is the requested size rounded up to 8 bytes; the extra bytes are zero.
#pragma once

#include "platform/win32/base.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_NOTIFY = 0x4000;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Grows or shrinks a block; GMEM_MODIFY changes only its flags. A movable block keeps its handle;
// a fixed one gets a new handle when it moves. A locked movable block cannot move.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block stays locked; FALSE when the count reaches 0 (last error NO_ERROR) or the
// block was not locked.
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// Null on success, the handle on failure.
HGLOBAL GlobalFree(HGLOBAL hMem);
// GMEM_* allocation flags in the high byte, the lock count in the low byte; GMEM_INVALID_HANDLE
// for an unknown handle.
UINT GlobalFlags(HGLOBAL hMem);
HGLOBAL GlobalHandle(LPCVOID pMem);
