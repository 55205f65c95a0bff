/*
 * Keeps one code per thread, zero until SetExtendedError stores one; reading it does not clear it.
 */
#include "platform/comdlg32/extended_error.h"

#include "platform/comdlg32/commdlg.h"

namespace {
thread_local DWORD t_error = 0;
} // namespace

namespace platform::comdlg32 {
void SetExtendedError(DWORD error) {
    t_error = error;
}
} // namespace platform::comdlg32

DWORD CommDlgExtendedError() {
    return t_error;
}
