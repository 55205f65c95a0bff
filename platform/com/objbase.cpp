/*
 * Keeps a per-thread count of COM initialisations, hands out task memory from the C heap, and
 * converts GUIDs to and from braced text. The initialise and uninitialise calls share one
 * thread-local record, so one thread's count and model don't affect another's. Both text-to-GUID
 * entry points wrap the same strict parser with their own failure codes. GUID-to-text goes through
 * one formatter, which the task-memory variants call after allocating a buffer of the fixed
 * length.
 */
#include "platform/com/objbase.h"

#include "platform/testing/seams.h"

#include <cstdlib>

namespace {

struct ThreadCom {
    UINT count = 0;
    DWORD model = 0;  // COINIT_APARTMENTTHREADED or COINIT_MULTITHREADED while count > 0
};
thread_local ThreadCom t_com;

void ResetThreadCom() { t_com = ThreadCom{}; }

constexpr char16_t kHex[] = u"0123456789ABCDEF";

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[*i], advancing *i.
bool ReadHex(LPCOLESTR text, size_t* i, int digits, uint32_t* out) {
    uint32_t v = 0;
    for (int k = 0; k < digits; ++k) {
        const int h = HexValue(text[*i]);
        // The terminator is not a hex digit either, so text that ends early stops here before the
        // index can move past it.
        if (h < 0) return false;
        v = (v << 4) | static_cast<uint32_t>(h);
        ++*i;
    }
    *out = v;
    return true;
}

bool Expect(LPCOLESTR text, size_t* i, char16_t c) {
    if (text[*i] != c) return false;
    ++*i;
    return true;
}

bool ParseGuid(LPCOLESTR text, GUID* out) {
    size_t i = 0;
    uint32_t d1, d2, d3, b;
    if (!Expect(text, &i, u'{') || !ReadHex(text, &i, 8, &d1) || !Expect(text, &i, u'-') ||
        !ReadHex(text, &i, 4, &d2) || !Expect(text, &i, u'-') || !ReadHex(text, &i, 4, &d3) ||
        !Expect(text, &i, u'-'))
        return false;
    GUID g{d1, static_cast<uint16_t>(d2), static_cast<uint16_t>(d3), {}};
    // Data4 is read byte by byte: two bytes, a dash, then six bytes, so the dash is due when k
    // reaches 2.
    for (int k = 0; k < 8; ++k) {
        if (k == 2 && !Expect(text, &i, u'-')) return false;
        if (!ReadHex(text, &i, 2, &b)) return false;
        g.Data4[k] = static_cast<uint8_t>(b);
    }
    // Text after the closing brace fails too. *out is written after this check, so a failed parse
    // leaves the caller's GUID as it was.
    if (!Expect(text, &i, u'}') || text[i] != 0) return false;
    *out = g;
    return true;
}

HRESULT GuidToTaskString(REFGUID guid, LPOLESTR* out) {
    if (!out) return E_INVALIDARG;
    *out = static_cast<LPOLESTR>(CoTaskMemAlloc(kGuidStringLength * sizeof(OLECHAR)));
    if (!*out) return E_OUTOFMEMORY;
    StringFromGUID2(guid, *out, kGuidStringLength);
    return S_OK;
}

}  // namespace

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
    platform::testing::RegisterReset(&ResetThreadCom);
    // Bit 0x2 alone decides the model: 0x6 gives 2 (apartment) and 0x8 gives 0 (multithreaded), so
    // the other flags cannot cause a mode conflict.
    const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
    if (t_com.count > 0) {
        if (t_com.model != model) return RPC_E_CHANGED_MODE;
        ++t_com.count;
        return S_FALSE;
    }
    t_com.count = 1;
    t_com.model = model;
    return S_OK;
}

void CoUninitialize() {
    if (t_com.count > 0) --t_com.count;
}

namespace platform::com {
bool IsInitializedOnThisThread() { return t_com.count > 0; }
}  // namespace platform::com

// A request for 0 bytes becomes 1, so a null result means failure.
LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) { return std::realloc(pv, cb ? cb : 1); }
void CoTaskMemFree(LPVOID pv) { std::free(pv); }

HRESULT CoCreateGuid(GUID* pguid) {
    if (!pguid) return E_INVALIDARG;
    *pguid = platform::testing::NextGuid();
    return S_OK;
}

int StringFromGUID2(REFGUID g, LPOLESTR lpsz, int cchMax) {
    if (!lpsz || cchMax < kGuidStringLength) return 0;
    int i = 0;
    auto put = [&](uint32_t v, int digits) {
        // Highest nibble first, keeping leading zeros: 0x0A2B with 4 digits shifts by 12, 8, 4 and
        // 0 and writes 0, A, 2, B.
        for (int k = digits - 1; k >= 0; --k) lpsz[i++] = kHex[(v >> (4 * k)) & 0xF];
    };
    lpsz[i++] = u'{';
    put(g.Data1, 8);
    lpsz[i++] = u'-';
    put(g.Data2, 4);
    lpsz[i++] = u'-';
    put(g.Data3, 4);
    lpsz[i++] = u'-';
    for (int k = 0; k < 8; ++k) {
        if (k == 2) lpsz[i++] = u'-';
        put(g.Data4[k], 2);
    }
    lpsz[i++] = u'}';
    lpsz[i++] = 0;
    return i;
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) { return GuidToTaskString(rclsid, lplpsz); }
HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz) { return GuidToTaskString(riid, lplpsz); }

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
    if (!pclsid) return E_INVALIDARG;
    if (!lpsz) {
        *pclsid = GUID_NULL;
        return S_OK;
    }
    if (!ParseGuid(lpsz, pclsid)) {
        *pclsid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPGUID lpiid) {
    if (!lpiid) return E_INVALIDARG;
    if (!lpsz) {
        *lpiid = GUID_NULL;
        return S_OK;
    }
    // Bad text leaves *lpiid unchanged here, whereas CLSIDFromString sets GUID_NULL.
    return ParseGuid(lpsz, lpiid) ? S_OK : E_INVALIDARG;
}
