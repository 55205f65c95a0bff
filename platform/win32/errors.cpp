/*
 * Keeps the last error per thread, starting at ERROR_SUCCESS.
 */
#include "platform/win32/base.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD err) {
    t_lastError = err;
}
