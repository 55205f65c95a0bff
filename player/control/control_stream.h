// The control's own stream (IPersistStreamInit, the "Contents" stream of a document's storage and
// the body of the control state record), little-endian:
//
//     u32 version: 1 properties only, 2 object data follows
//     version 2 only: u32 length, then that many bytes of a complete object stream
//     i32 extent x, i32 extent y (HIMETRIC)
//     property records: i32 dispid, u32 size, the value (4 bytes for integers, enumerations and
//         floats, 2 for booleans, UTF-16 code units without terminator for texts)
//     end record: dispid -1, size 0
//
// Reading goes on past records of size 0 (an empty text) up to the end record or the end of the
// stream, so a cleared text never hides the properties written after it. Records of unknown
// dispids, and known ones whose size does not fit their type, are skipped. Every size is checked
// against its cap before anything is allocated.
#pragma once

#include "platform/atl/propmap.h"
#include "platform/com/stream.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace player {

inline constexpr uint32_t kControlStreamProperties = 1;
inline constexpr uint32_t kControlStreamWithObject = 2;
inline constexpr int32_t kControlStreamEnd = -1;
// The longest text record the reader takes (bytes); longer ones are skipped.
inline constexpr uint32_t kControlStreamTextCap = 1u << 20;

struct ControlStreamReader {
    std::span<const platform::atl::PropertyEntry> map;
    // Version 2: the object data, read whole before the extent.
    std::function<HRESULT(std::vector<BYTE>& data)> objectData;
    std::function<void(SIZEL extent)> extent;
    // A property record of the map, its value converted to the entry's type.
    std::function<HRESULT(const platform::atl::PropertyEntry& entry, const VARIANT& value)> property;
};

// Reads a 32-bit length and that many object bytes, grown as they arrive so that a length the
// stream does not back allocates nothing big. A length over the container cap gives E_FAIL, a
// stream that ends early STG_E_READFAULT.
HRESULT ReadLengthPrefixedObject(IStream* stream, std::vector<BYTE>* data);

// Reads a control stream. A short read of the version or the object data is the stream's error
// (STG_E_READFAULT when it just ends); a stream that ends after the version (or the object
// data), inside the extents or inside a record ends the reading with S_OK, what was read staying
// set. Another version gives E_FAIL.
HRESULT ReadControlStream(IStream* stream, const ControlStreamReader& reader);

// The extents, the records of the map entries `accept` lets through (values from `get`), and the
// end record, appended to out. E_FAIL for a value of a type the stream has no form for.
HRESULT
AppendControlStreamTail(std::vector<BYTE>& out, SIZEL extent,
                        std::span<const platform::atl::PropertyEntry> map,
                        const std::function<bool(DISPID)>& accept,
                        const std::function<HRESULT(const platform::atl::PropertyEntry&, VARIANT*)>& get);

// Writes all bytes, retrying partial writes; STG_E_WRITEFAULT when the stream takes nothing.
HRESULT WriteAll(IStream* stream, std::span<const BYTE> bytes);

} // namespace player
