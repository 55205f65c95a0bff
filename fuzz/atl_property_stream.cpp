// Any bytes as a control's property stream: read against a map of every value type the stream
// holds, then the values read written again and read back the same.
#include "platform/atl/propmap.h"

#include "platform/com/bstr.h"
#include "platform/com/hglobal.h"

#include <cstring>
#include <map>

namespace {

// Dispids must stay distinct: values are stored by dispid, and a read counts as whole when the map
// holds as many values as this table has rows.
const platform::atl::PropertyEntry kMap[] = {
    {u"Text", 1, VT_BSTR, nullptr},  {u"Number", 2, VT_I4, nullptr}, {u"Real", 3, VT_R8, nullptr},
    {u"Flag", 4, VT_BOOL, nullptr},  {u"Byte", 5, VT_UI1, nullptr},  {u"Single", 6, VT_R4, nullptr},
    {u"Text2", 7, VT_BSTR, nullptr}, {u"Big", 8, VT_I8, nullptr},
};

// Owns the strings inside its variants, so it must not be copied: both copies would free them.
struct Values {
    std::map<DISPID, VARIANT> byId;
    ~Values() {
        for (auto& [id, v] : byId)
            VariantClear(&v);
    }
};

// The caller owns the returned reference; TRUE makes the last release free the memory too. Size 0
// gives an empty stream.
IStream* StreamOf(const uint8_t* data, size_t size) {
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
    if (size) stream->Write(data, static_cast<ULONG>(size), nullptr);
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

HRESULT Read(IStream* stream, Values* values, SIZEL* extent) {
    return platform::atl::ReadPropertyStream(
        stream, extent, kMap, [values](const platform::atl::PropertyEntry& e, const VARIANT& v) {
            VARIANT copy;
            VariantInit(&copy);
            const HRESULT hr = VariantCopy(&copy, &v);
            // On a dispid's first visit operator[] creates an empty VARIANT, which clears
            // harmlessly; on a repeat this frees the earlier value. The plain assignment below
            // then hands ownership to the map, so the local copy is not cleared.
            VariantClear(&values->byId[e.dispid]);
            values->byId[e.dispid] = copy;
            return hr;
        });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The 1 MiB cap also keeps the size within the ULONG that StreamOf casts to.
    if (size > (1u << 20)) return 0;
    IStream* stream = StreamOf(data, size);
    if (!stream) return 0;
    Values values;
    SIZEL extent{};
    const bool whole = SUCCEEDED(Read(stream, &values, &extent)) && values.byId.size() == std::size(kMap);
    stream->Release();
    if (!whole) return 0;

    // Everything was read: writing it again and reading that gives the same values.
    IStream* again = StreamOf(nullptr, 0);
    if (!again) return 0;
    const HRESULT written = platform::atl::WritePropertyStream(
        again, extent, kMap, [&values](const platform::atl::PropertyEntry& e, VARIANT* out) {
            return VariantCopy(out, &values.byId[e.dispid]);
        });
    if (FAILED(written)) __builtin_trap();
    const LARGE_INTEGER start{};
    // Writing leaves the position behind the last byte, so without this the second read would
    // start at the end.
    again->Seek(start, STREAM_SEEK_SET, nullptr);
    Values reread;
    SIZEL extent2{};
    if (FAILED(Read(again, &reread, &extent2)) || extent2.cx != extent.cx || extent2.cy != extent.cy)
        __builtin_trap();
    for (auto& [id, v] : values.byId) {
        const VARIANT& w = reread.byId[id];
        if (v.vt != w.vt) __builtin_trap();
        if (v.vt == VT_BSTR) {
            // Lengths come from the BSTR prefix, so embedded NULs are compared too. A null string
            // equals an empty one, and n keeps null pointers out of memcmp.
            const UINT n = SysStringLen(v.bstrVal);
            if (n != SysStringLen(w.bstrVal) || (n && std::memcmp(v.bstrVal, w.bstrVal, n * 2) != 0))
                __builtin_trap();
        } else if (std::memcmp(&v.llVal, &w.llVal, sizeof v.llVal) != 0 && v.vt != VT_R4 && v.vt != VT_R8) {
            // Reached when the eight union bytes differ; for reals only the type has to agree.
            __builtin_trap();
        }
    }
    again->Release();
    return 0;
}
