// The control stream's reader and writer (control_stream.h).
#include "player/control/control_stream.h"

#include "player/control/container_reader.h"

#include <algorithm>
#include <cstring>

namespace player {
namespace {

using platform::atl::PropertyEntry;

// Reads up to size bytes; the number read, or the stream's error.
HRESULT ReadUpTo(IStream* stream, void* into, ULONG size, ULONG* done) {
    *done = 0;
    // A stream may hand out fewer bytes than asked for and still succeed, so the loop goes on from
    // *done until the request is met.
    while (*done < size) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(static_cast<BYTE*>(into) + *done, size - *done, &got);
        if (FAILED(hr)) return hr;
        // A successful read of nothing means the end of the stream; without this test the loop
        // would never finish.
        if (got == 0) break;
        *done += got;
    }
    // A short count is no error here, so callers compare the count with what they asked for.
    return S_OK;
}

// Reads and drops size bytes; false when the stream ends or fails first.
bool Skip(IStream* stream, uint32_t size) {
    // Reading in parts needs no seekable stream and no allocation of the size the record claims:
    // 10000 bytes go as 4096, 4096 and 1808.
    BYTE buffer[4096];
    while (size > 0) {
        const ULONG part = size < sizeof buffer ? size : static_cast<ULONG>(sizeof buffer);
        ULONG got = 0;
        if (FAILED(ReadUpTo(stream, buffer, part, &got)) || got != part) return false;
        size -= part;
    }
    return true;
}

// The size a value of this type takes in a record; 0 for texts (any even size).
uint32_t FixedSize(VARTYPE vt) {
    // The 0 stands for texts and for unsupported types alike, so callers test for VT_BSTR first.
    switch (vt) {
    case VT_I4:
    case VT_UI4:
    case VT_R4:
        return 4;
    case VT_BOOL:
    case VT_I2:
    case VT_UI2:
        return 2;
    default:
        return 0;
    }
}

bool Writable(VARTYPE vt) {
    return vt == VT_BSTR || FixedSize(vt) != 0;
}

void Append(std::vector<BYTE>& out, const void* data, size_t size) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

} // namespace

HRESULT WriteAll(IStream* stream, std::span<const BYTE> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ULONG written = 0;
        // The cap keeps the cast to the 32-bit ULONG exact; without it, a remainder of exactly 4
        // GiB would become 0.
        const ULONG part = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
        const HRESULT hr = stream->Write(bytes.data() + done, part, &written);
        if (FAILED(hr)) return hr;
        // Success with nothing written would otherwise repeat for ever.
        if (written == 0) return STG_E_WRITEFAULT;
        done += written;
    }
    return S_OK;
}

HRESULT ReadLengthPrefixedObject(IStream* stream, std::vector<BYTE>* data) {
    uint32_t length = 0;
    ULONG got = 0;
    if (HRESULT hr = ReadUpTo(stream, &length, 4, &got); FAILED(hr)) return hr;
    if (got != 4) return STG_E_READFAULT;
    // The length comes from the stream: no more than a container may hold.
    if (length > kContainerBodyCap) return E_FAIL;
    // A length of 0 ends here with an empty vector and S_OK. A refused or cut length returns above
    // and leaves the caller's vector as it was.
    data->clear();
    // Room for what the stream can still give at once (a stream that tells its size and place);
    // otherwise, and beyond that, the buffer grows with the bytes read, so a length the stream
    // does not back allocates nothing big.
    STATSTG stat{};
    LARGE_INTEGER none{};
    ULARGE_INTEGER at{};
    // The size must not lie before the position, or the unsigned subtraction would wrap to a huge
    // remainder.
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) &&
        SUCCEEDED(stream->Seek(none, STREAM_SEEK_CUR, &at)) && stat.cbSize.QuadPart >= at.QuadPart)
        data->reserve(static_cast<size_t>(std::min<uint64_t>(length, stat.cbSize.QuadPart - at.QuadPart)));
    constexpr size_t kStep = 64 * 1024;
    while (data->size() < length) {
        const size_t done = data->size();
        // With the whole length reserved, one step reads everything. If the length says 1000000
        // but only 200 bytes are left, 200 are reserved, the first step asks for 65536, gets 200
        // and the read fails without growing further.
        const ULONG part =
            static_cast<ULONG>(std::min<size_t>(length - done, std::max(kStep, data->capacity() - done)));
        data->resize(done + part);
        if (HRESULT hr = ReadUpTo(stream, data->data() + done, part, &got); FAILED(hr)) return hr;
        if (got != part) return STG_E_READFAULT;
    }
    return S_OK;
}

// Callbacks may be empty: their part is still read, so that the parts after it are found at the
// right place.
HRESULT ReadControlStream(IStream* stream, const ControlStreamReader& reader) {
    if (!stream) return E_POINTER;
    uint32_t version = 0;
    ULONG got = 0;
    if (HRESULT hr = ReadUpTo(stream, &version, 4, &got); FAILED(hr)) return hr;
    if (got != 4) return STG_E_READFAULT;
    if (version == kControlStreamWithObject) {
        std::vector<BYTE> data;
        // The object data is complete before its callback runs, and a failure of either stops the
        // load before the extent or a property is reported.
        if (HRESULT hr = ReadLengthPrefixedObject(stream, &data); FAILED(hr)) return hr;
        if (reader.objectData)
            if (HRESULT hr = reader.objectData(data); FAILED(hr)) return hr;
    } else if (version != kControlStreamProperties) {
        return E_FAIL;
    }
    int32_t extent[2] = {};
    if (HRESULT hr = ReadUpTo(stream, extent, 8, &got); FAILED(hr)) return hr;
    // Streams without extents (or cut inside them) carry no properties either.
    if (got != 8) return S_OK;
    if (reader.extent) reader.extent(SIZEL{extent[0], extent[1]});
    for (;;) {
        int32_t head[2] = {};
        if (HRESULT hr = ReadUpTo(stream, head, 8, &got); FAILED(hr)) return hr;
        if (got != 8) return S_OK;
        const int32_t dispid = head[0];
        // A negative size turns into a huge unsigned one, which fits no type, so the record goes
        // to Skip.
        const uint32_t size = static_cast<uint32_t>(head[1]);
        // Tested before the size is used, so the size in the end record has no effect.
        if (dispid == kControlStreamEnd) return S_OK;
        const PropertyEntry* entry = nullptr;
        // The search does not stop at a match: if the map lists a dispid twice, the later entry
        // decides.
        for (const PropertyEntry& e : reader.map)
            if (e.dispid == dispid) entry = &e;
        const bool text = entry && entry->vt == VT_BSTR;
        const bool fits = entry && (text ? size % 2 == 0 && size <= kControlStreamTextCap
                                         : FixedSize(entry->vt) != 0 && size == FixedSize(entry->vt));
        if (!fits) {
            if (!Skip(stream, size)) return S_OK;
            continue;
        }
        // The fit test has bounded the size by now: 2, 4, or an even number up to the text cap.
        std::vector<BYTE> value(size);
        if (HRESULT hr = ReadUpTo(stream, value.data(), size, &got); FAILED(hr)) return hr;
        if (got != size) return S_OK;
        VARIANT v;
        VariantInit(&v);
        v.vt = entry->vt;
        if (text) {
            // The size is in bytes, the length in code units: 10 bytes make 5 units. Size 0 gives
            // an empty BSTR, not a null one, so null here means that memory ran out.
            v.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(value.data()), size / 2);
            if (!v.bstrVal) return E_OUTOFMEMORY;
        } else if (size == 4) {
            // The 4-byte types share these bytes in the VARIANT's union, so a VT_R4 arrives bit
            // for bit, without conversion.
            std::memcpy(&v.lVal, value.data(), 4);
        } else {
            std::memcpy(&v.iVal, value.data(), 2);
        }
        // A setter that refuses its value leaves the property as it was; the rest still loads.
        if (reader.property) reader.property(*entry, v);
        // Frees the text, so a callback that wants to keep it must copy it.
        VariantClear(&v);
    }
}

// Writes neither the version nor the object data, which belong in front of this tail. On E_FAIL,
// out keeps the extents and the records appended so far, without an end record.
HRESULT AppendControlStreamTail(std::vector<BYTE>& out, SIZEL extent, std::span<const PropertyEntry> map,
                                const std::function<bool(DISPID)>& accept,
                                const std::function<HRESULT(const PropertyEntry&, VARIANT*)>& get) {
    const int32_t extents[2] = {extent.cx, extent.cy};
    Append(out, extents, 8);
    for (const PropertyEntry& entry : map) {
        if (!accept(entry.dispid)) continue;
        if (!Writable(entry.vt)) return E_FAIL;
        VARIANT value;
        VariantInit(&value);
        HRESULT hr = get(entry, &value);
        // A getter may answer in a related type, such as VT_I2 for a VT_I4 entry; the record must
        // have the entry's type, because ReadControlStream checks the size against it.
        if (SUCCEEDED(hr) && value.vt != entry.vt) hr = VariantChangeType(&value, &value, 0, entry.vt);
        if (FAILED(hr)) {
            VariantClear(&value);
            return E_FAIL;
        }
        const int32_t dispid = entry.dispid;
        Append(out, &dispid, 4);
        if (entry.vt == VT_BSTR) {
            // SysStringLen counts code units, so "abc" gives 6 bytes. A null BSTR is written as
            // size 0 and reads back as an empty text.
            const uint32_t size = value.bstrVal ? SysStringLen(value.bstrVal) * 2 : 0;
            Append(out, &size, 4);
            if (size) Append(out, value.bstrVal, size);
        } else {
            const uint32_t size = FixedSize(entry.vt);
            Append(out, &size, 4);
            if (size == 4)
                Append(out, &value.lVal, 4);
            else
                Append(out, &value.iVal, 2);
        }
        VariantClear(&value);
    }
    const int32_t end[2] = {kControlStreamEnd, 0};
    Append(out, end, 8);
    return S_OK;
}

} // namespace player
