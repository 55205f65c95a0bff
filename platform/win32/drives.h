// Drive enumeration: the mapped drives (docs of paths.h) are fixed drives, and one of them may be
// configured as the disc (CD-ROM) drive, so code that looks for a disc finds one only when a test
// or the environment says where it is.
#pragma once

#include "platform/win32/base.h"

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;

// "C:\", NUL, further roots, NUL: the mapped drives A to Z. The length without the final NUL, or
// the size needed (with it) when the buffer is too small.
DWORD GetLogicalDriveStringsA(DWORD bufferLength, LPSTR buffer);
// A root "X:\" (or "X:" / "X:/"): DRIVE_CDROM for the disc drive, DRIVE_FIXED for another mapped
// drive, DRIVE_NO_ROOT_DIR otherwise (null: the current drive, C:).
UINT GetDriveTypeA(LPCSTR rootPathName);

namespace platform::win32 {

// The disc drive's letter (0: none, the default; the test reset clears it). The drive must also
// be mapped (SetDriveRoot) to be listed.
void SetDiscDrive(char letter);

} // namespace platform::win32
