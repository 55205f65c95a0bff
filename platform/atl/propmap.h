// The property map of a control and the stream its properties are kept in.
//
// A control lists the properties it persists: name (the property-bag name), dispatch id, the type
// of its value and the property page that edits it. Persistence reads and writes the values
// through the control's IDispatch, so every entry is a property of its dual interface.
//
// Stream layout (little-endian), the same for IPersistStreamInit and the "Contents" stream of a
// storage:
//
//     u32 version (0x0100), i32 extent x, i32 extent y (HIMETRIC)
//     per map entry, in map order: u16 vartype, then the value
//         VT_I2, VT_UI2, VT_BOOL: 2 bytes      VT_I4, VT_UI4, VT_R4, VT_INT, VT_UINT: 4 bytes
//         VT_R8, VT_CY, VT_DATE, VT_I8, VT_UI8: 8 bytes   VT_UI1, VT_I1: 1 byte
//         VT_BSTR: u32 byte count (0xFFFFFFFF for a null text), then UTF-16 code units
//         VT_EMPTY: nothing (the property was not saved and keeps its value)
//
// The reader checks the version, every type against the entry's and every length against the
// bytes the stream still has before it allocates anything; a damaged stream gives E_FAIL (a short
// one STG_E_READFAULT) and leaves the properties read so far set.
#pragma once

#include "platform/com/oleembed.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"

#include <functional>
#include <span>

namespace platform::atl {

struct PropertyEntry {
    const OLECHAR* name;
    DISPID dispid;
    VARTYPE vt;
    const CLSID* page; // the property page that edits it, or null
};

inline constexpr DWORD kPropertyStreamVersion = 0x0100;
// Longest text the reader accepts (in bytes), so a damaged count cannot ask for gigabytes.
inline constexpr DWORD kMaxPropertyText = 1u << 20;

// Gets a property's value (VARIANT initialised empty by the caller) or sets it.
using PropertyGetter = std::function<HRESULT(const PropertyEntry&, VARIANT*)>;
using PropertySetter = std::function<HRESULT(const PropertyEntry&, const VARIANT&)>;

HRESULT WritePropertyStream(IStream* stream, SIZEL extent, std::span<const PropertyEntry> map,
                            const PropertyGetter& get);
HRESULT ReadPropertyStream(IStream* stream, SIZEL* extent, std::span<const PropertyEntry> map,
                           const PropertySetter& set);
// The bytes WritePropertyStream needs at most for these values.
HRESULT PropertyStreamSize(std::span<const PropertyEntry> map, const PropertyGetter& get,
                           ULARGE_INTEGER* size);

} // namespace platform::atl
