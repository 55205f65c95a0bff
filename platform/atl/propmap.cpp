/*
 * Saves a control's properties to a stream and loads them back, getting and setting each value
 * through callbacks, so the code here knows the format but not the control. Saving and measuring
 * share one step that brings a value to the type its map entry declares. The stream holds neither
 * names nor dispatch ids: loading matches values to entries by position, so a stream must be read
 * with the map order it was written with.
 */
#include "platform/atl/propmap.h"

#include "platform/com/bstr.h"

#include <bit>
#include <cstring>
#include <vector>

namespace platform::atl {
namespace {

static_assert(std::endian::native == std::endian::little, "values are copied as the stream stores them");

// A stream may report success and still take fewer bytes, so the count is checked too.
HRESULT Write(IStream* stream, const void* data, ULONG size) {
    ULONG written = 0;
    const HRESULT hr = stream->Write(data, size, &written);
    if (FAILED(hr)) return hr;
    return written == size ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT Read(IStream* stream, void* data, ULONG size) {
    ULONG read = 0;
    const HRESULT hr = stream->Read(data, size, &read);
    if (FAILED(hr)) return hr;
    return read == size ? S_OK : STG_E_READFAULT;
}

// What the stream still holds after its position; the cap when the stream does not say.
ULONGLONG Remaining(IStream* stream) {
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    STATSTG stat{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position)) ||
        FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return kMaxPropertyText;
    // A position beyond the end gives 0 instead of wrapping round in the unsigned subtraction.
    return stat.cbSize.QuadPart > position.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
}

// On success the value has the entry's type and the caller must clear it. A failed conversion
// clears it here, so callers can just return the error.
HRESULT Value(const PropertyEntry& entry, const PropertyGetter& get, VARIANT* value) {
    VariantInit(value);
    HRESULT hr = get(entry, value);
    if (FAILED(hr)) return hr;
    if (value->vt != entry.vt) {
        hr = VariantChangeType(value, value, 0, entry.vt);
        if (FAILED(hr)) VariantClear(value);
    }
    return hr;
}

} // namespace

HRESULT WritePropertyStream(IStream* stream, SIZEL extent, std::span<const PropertyEntry> map,
                            const PropertyGetter& get) {
    if (!stream) return E_POINTER;
    const DWORD version = kPropertyStreamVersion;
    HRESULT hr = Write(stream, &version, 4);
    if (SUCCEEDED(hr)) hr = Write(stream, &extent.cx, 4);
    if (SUCCEEDED(hr)) hr = Write(stream, &extent.cy, 4);
    for (const PropertyEntry& entry : map) {
        if (FAILED(hr)) break;
        VARIANT value;
        hr = Value(entry, get, &value);
        if (FAILED(hr)) break;
        const VARTYPE vt = value.vt;
        hr = Write(stream, &vt, 2);
        if (SUCCEEDED(hr)) {
            if (vt == VT_BSTR) {
                // Null and empty texts stay distinct: null is the marker alone, empty is count 0,
                // and three characters are count 6.
                const DWORD bytes = value.bstrVal ? SysStringLen(value.bstrVal) * 2u : 0xFFFFFFFFu;
                hr = Write(stream, &bytes, 4);
                if (SUCCEEDED(hr) && value.bstrVal) hr = Write(stream, value.bstrVal, bytes);
            } else if (const size_t n = com::PlainValueSize(vt); n != 0) {
                // The plain members of the VARIANT's union share one address, so the n bytes from
                // bVal are the value whatever its type.
                hr = Write(stream, &value.bVal, static_cast<ULONG>(n));
            } else {
                hr = E_FAIL; // a type the stream cannot hold
            }
        }
        VariantClear(&value);
    }
    return hr;
}

HRESULT ReadPropertyStream(IStream* stream, SIZEL* extent, std::span<const PropertyEntry> map,
                           const PropertySetter& set) {
    if (!stream || !extent) return E_POINTER;
    DWORD version = 0;
    HRESULT hr = Read(stream, &version, 4);
    if (FAILED(hr)) return hr;
    if (version != kPropertyStreamVersion) return E_FAIL;
    SIZEL size{};
    if (FAILED(hr = Read(stream, &size.cx, 4)) || FAILED(hr = Read(stream, &size.cy, 4))) return hr;
    // The caller's extent is set only once the whole header has passed, but before the properties,
    // so a later failure leaves the new extent in place.
    if (size.cx < 0 || size.cy < 0) return E_FAIL;
    *extent = size;
    for (const PropertyEntry& entry : map) {
        VARTYPE vt = VT_EMPTY;
        if (FAILED(hr = Read(stream, &vt, 2))) return hr;
        if (vt == VT_EMPTY) continue;
        if (vt != entry.vt) return E_FAIL;
        VARIANT value;
        VariantInit(&value);
        if (vt == VT_BSTR) {
            DWORD bytes = 0;
            if (FAILED(hr = Read(stream, &bytes, 4))) return hr;
            if (bytes == 0xFFFFFFFFu) {
                value.vt = VT_BSTR;
                value.bstrVal = nullptr;
            } else {
                // An odd count would split a UTF-16 unit. The cap needs its own test, since
                // Remaining answers with that same cap when the stream's size is unknown.
                if (bytes % 2 != 0 || bytes > kMaxPropertyText) return E_FAIL;
                if (bytes > Remaining(stream)) return STG_E_READFAULT;
                std::vector<OLECHAR> text(bytes / 2);
                if (bytes && FAILED(hr = Read(stream, text.data(), bytes))) return hr;
                value.vt = VT_BSTR;
                value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
                if (!value.bstrVal) return E_OUTOFMEMORY;
            }
        } else {
            const size_t n = com::PlainValueSize(vt);
            if (n == 0) return E_FAIL;
            if (FAILED(hr = Read(stream, &value.bVal, static_cast<ULONG>(n)))) return hr;
            value.vt = vt;
        }
        hr = set(entry, value);
        // The BSTR stays owned here, so it is freed whether or not the setter succeeded.
        VariantClear(&value);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT PropertyStreamSize(std::span<const PropertyEntry> map, const PropertyGetter& get,
                           ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    // Version and extent take 12 bytes. A VT_I4 and a VT_BSTR of three characters then give 12 +
    // (2 + 4) + (2 + 4 + 6) = 30.
    ULONGLONG total = 12;
    for (const PropertyEntry& entry : map) {
        VARIANT value;
        const HRESULT hr = Value(entry, get, &value);
        if (FAILED(hr)) return hr;
        total += 2 + (value.vt == VT_BSTR ? 4 + (value.bstrVal ? SysStringLen(value.bstrVal) * 2ull : 0)
                                          : com::PlainValueSize(value.vt));
        VariantClear(&value);
    }
    size->QuadPart = total;
    return S_OK;
}

} // namespace platform::atl
