#include "platform/com/bstr.h"

#include <cstdlib>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);
constexpr size_t kTerminator = sizeof(OLECHAR);

// A new BSTR of `bytes` bytes: the bytes from `source` (or zeros), then a zero character.
BSTR AllocateBytes(const void* source, size_t bytes) {
    if (bytes > UINT32_MAX - kPrefix - kTerminator) return nullptr;
    auto* base = static_cast<BYTE*>(std::malloc(kPrefix + bytes + kTerminator));
    if (!base) return nullptr;
    const uint32_t length = static_cast<uint32_t>(bytes);
    std::memcpy(base, &length, kPrefix);
    if (source)
        std::memcpy(base + kPrefix, source, bytes);
    else
        std::memset(base + kPrefix, 0, bytes);
    std::memset(base + kPrefix + bytes, 0, kTerminator);
    return reinterpret_cast<BSTR>(base + kPrefix);
}

size_t Length(const OLECHAR* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
    if (!psz) return nullptr;
    return AllocateBytes(psz, Length(psz) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
    if (ui > (UINT32_MAX - kPrefix - kTerminator) / sizeof(OLECHAR)) return nullptr;
    return AllocateBytes(strIn, size_t{ui} * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return AllocateBytes(psz, len); }

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (!pbstr) return FALSE;
    BSTR fresh = psz ? SysAllocString(psz) : nullptr;
    if (psz && !fresh) return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
    if (!pbstr) return FALSE;
    BSTR fresh = SysAllocStringLen(psz, len);
    if (!fresh) return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

void SysFreeString(BSTR bstrString) {
    if (bstrString) std::free(reinterpret_cast<BYTE*>(bstrString) - kPrefix);
}

UINT SysStringByteLen(BSTR bstr) {
    if (!bstr) return 0;
    uint32_t length;
    std::memcpy(&length, reinterpret_cast<const BYTE*>(bstr) - kPrefix, kPrefix);
    return length;
}

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }
