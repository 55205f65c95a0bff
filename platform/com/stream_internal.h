// What the layer's own streams share.
#pragma once

#include "platform/com/stream.h"

namespace platform::com::detail {

// The position a Seek asks for, from the current position and size; STG_E_INVALIDFUNCTION for an
// unknown origin or a target before the start or past `limit`.
inline HRESULT SeekTarget(LARGE_INTEGER move, DWORD origin, ULONGLONG position, ULONGLONG size,
                          ULONGLONG limit, ULONGLONG* target) {
    LONGLONG base;
    switch (origin) {
    case STREAM_SEEK_SET:
        base = 0;
        break;
    case STREAM_SEEK_CUR:
        base = static_cast<LONGLONG>(position);
        break;
    case STREAM_SEEK_END:
        base = static_cast<LONGLONG>(size);
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    LONGLONG to;
    if (__builtin_add_overflow(base, move.QuadPart, &to) || to < 0 || static_cast<ULONGLONG>(to) > limit)
        return STG_E_INVALIDFUNCTION;
    *target = static_cast<ULONGLONG>(to);
    return S_OK;
}

} // namespace platform::com::detail
