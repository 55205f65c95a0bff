// Text and byte forms of GUIDs. The registry form is "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with
// upper-case digits: Data1, Data2 and Data3 as numbers, then the eight bytes of Data4 in order.
// The byte form is Windows' memory layout: Data1, Data2 and Data3 little-endian, then Data4.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <string_view>

namespace platform::win32 {

constexpr size_t kGuidTextLength = 38;     // with braces, without terminator
constexpr size_t kGuidBareTextLength = 36; // without braces

std::string GuidToString(const GUID& guid, bool braces = true);
std::u16string GuidToU16String(const GUID& guid, bool braces = true);
// Accepts exactly the braced or the bare form, digits in either case; anything else (other
// lengths, a missing or misplaced hyphen or brace, a non-hex digit) is refused and *guid is left.
bool ParseGuid(std::string_view text, GUID* guid);
bool ParseGuid(std::u16string_view text, GUID* guid);

void GuidToBytes(const GUID& guid, uint8_t bytes[16]);
GUID GuidFromBytes(const uint8_t bytes[16]);

} // namespace platform::win32
