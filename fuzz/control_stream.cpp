// The control stream reader: what it hands out is a map entry with a value of the entry's type
// and a text within its cap; the values it read, written again and read back, come back the same.
#include "player/control/control_stream.h"
#include "player/control/container_reader.h"
#include "player/control/control.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace {
using platform::atl::PropertyEntry;

// The last value read per dispid, as bytes.
using Values = std::map<DISPID, std::pair<VARTYPE, std::vector<BYTE>>>;

// Copies the bytes into a memory stream and collects the values through the reader's callbacks.
// Values gathered before a failure are returned too, so the caller has to look at result first.
Values Read(const std::vector<BYTE>& bytes, HRESULT* result) {
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) abort();
    ULONG written = 0;
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // Writing leaves the position at the end; without the seek the reader would start past the
    // data.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    Values values;
    player::ControlStreamReader reader;
    reader.map = player::kPersistedProperties;
    reader.objectData = [](std::vector<BYTE>& data) {
        if (data.size() > player::kContainerBodyCap) abort();
        return S_OK;
    };
    reader.property = [&](const PropertyEntry& entry, const VARIANT& value) {
        if (value.vt != entry.vt) abort();
        std::vector<BYTE> raw;
        if (value.vt == VT_BSTR) {
            // SysStringLen counts UTF-16 units while the cap and the raw copy are in bytes: five
            // units make ten bytes.
            const UINT length = SysStringLen(value.bstrVal);
            if (length * 2 > player::kControlStreamTextCap) abort();
            raw.assign(reinterpret_cast<const BYTE*>(value.bstrVal),
                       reinterpret_cast<const BYTE*>(value.bstrVal) + length * 2);
        } else if (value.vt == VT_BOOL) {
            raw.assign(reinterpret_cast<const BYTE*>(&value.boolVal),
                       reinterpret_cast<const BYTE*>(&value.boolVal) + 2);
        } else {
            // Every other type is kept as the four bytes of lVal, and the write callback below
            // puts them back the same way.
            raw.assign(reinterpret_cast<const BYTE*>(&value.lVal),
                       reinterpret_cast<const BYTE*>(&value.lVal) + 4);
        }
        // A dispid that comes twice keeps its later value, so the map holds what a single writing
        // can reproduce.
        values[entry.dispid] = {entry.vt, raw};
        return S_OK;
    };
    *result = player::ReadControlStream(stream, reader);
    stream->Release();
    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    HRESULT first = S_OK;
    const Values values = Read(std::vector<BYTE>(data, data + size), &first);
    // A refused stream has no round trip to compare, even if some values were read before the
    // failure.
    if (FAILED(first)) return 0;
    std::vector<BYTE> again(4);
    again[0] = 1;
    // The first callback picks just the dispids that were read; the second relies on this, since
    // values.at throws for a missing key.
    const HRESULT written = player::AppendControlStreamTail(
        again, SIZEL{1, 2}, player::kPersistedProperties, [&](DISPID d) { return values.count(d) != 0; },
        [&](const PropertyEntry& e, VARIANT* v) {
            const auto& [vt, raw] = values.at(e.dispid);
            v->vt = vt;
            // The raw bytes turn back into units, so ten bytes give a length of five; an empty
            // text gives an empty string.
            if (vt == VT_BSTR)
                v->bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(raw.data()),
                                               static_cast<UINT>(raw.size() / 2));
            else
                std::memcpy(vt == VT_BOOL ? static_cast<void*>(&v->boolVal) : static_cast<void*>(&v->lVal),
                            raw.data(), raw.size());
            return S_OK;
        });
    if (FAILED(written)) abort();
    HRESULT second = E_FAIL;
    // Read is evaluated first and sets second before FAILED looks at it. The map comparison covers
    // the set of dispids as well as each type and its bytes.
    if (Read(again, &second) != values || FAILED(second)) abort();
    return 0;
}
