// Small Windows helpers of the plug-in: the calling thread's main window and bringing a window to
// the front, the running object table, the type test of a dispatch object, safe arrays of doubles
// into plain arrays, and text helpers. Every helper runs on the caller's thread and takes no lock;
// failures are results, except the safe-array copies, which raise _com_error.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/safearray.h"
#include "platform/user32/user32.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <atomic>
#include <cstdint>

namespace TviaCadWin {

inline constexpr char kTraceFile[] = "TviaCadWin\\TviaCadWin";

// The first visible top-level window of the calling thread that has no owner, or null.
HWND getApplicationMainWindow();
// Restores a minimised window and makes it the foreground window; false for null or a refusal.
bool setApplicationForegroundWindow(HWND window);

// Registers the object under the item moniker "!" + the class identifier's registry text; 1 when
// registered (the cookie written), 0 otherwise.
int RegisterWithROT(IUnknown* object, int flags, GUID classId, unsigned long* cookie);
// True when the table revoked the registration with S_OK.
bool RevokeFromROT(unsigned long cookie);
// 1 when the object's type information names the GUID, else 0 (also without type information).
int TestObjectGUIDCOM(IDispatch* object, const GUID& guid);

// The first 16, 2 or 3 doubles from the array's lower bound on. _com_error with E_FAIL for a
// missing array, E_INVALIDARG for one that is shorter or holds no doubles.
void safeArrayToDoubles(SAFEARRAY* array, double (&out)[16]);
void safeArrayToDoubles(SAFEARRAY* array, double (&out)[2]);
void safeArrayToDoubles(SAFEARRAY* array, double (&out)[3]);

mzComStringC unsignedToText(unsigned value);
// The text to the debugger output as 8-bit text; nothing for null.
void debugOutputText(const mzComStringC* text);

// The COM objects of the library keep this count raised while they live.
std::atomic<long>& moduleLockCount();

} // namespace TviaCadWin
