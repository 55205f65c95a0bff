// Windows base types, result codes and small records (platform/base/windows_types.h), and the
// last-error functions of kernel32 that go with them. Code of the Windows stand-ins includes this.
#pragma once

#include "platform/base/windows_types.h"

// Thread-local last error, as GetLastError/SetLastError see it.
DWORD GetLastError();
void SetLastError(DWORD err);
