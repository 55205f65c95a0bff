#include "platform/win32/guid.h"

#include "platform/base/big_endian.h"
#include "platform/base/little_endian.h"

namespace platform::win32 {
namespace {

// Offsets of the 32 hex digits in the bare form; hyphens sit at 8, 13, 18 and 23.
constexpr bool IsHyphen(size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

template <class Char> std::basic_string<Char> Format(const GUID& g, bool braces) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    uint8_t b[16];
    // Text order: Data1, Data2, Data3 most significant digit first, then Data4 in order.
    platform::base::StoreU32BE(b, g.Data1);
    platform::base::StoreU16BE(b + 4, g.Data2);
    platform::base::StoreU16BE(b + 6, g.Data3);
    for (int i = 0; i < 8; ++i)
        b[8 + i] = g.Data4[i];
    std::basic_string<Char> out;
    out.reserve(kGuidTextLength);
    if (braces) out.push_back(Char('{'));
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back(Char('-'));
        out.push_back(Char(kDigits[b[i] >> 4]));
        out.push_back(Char(kDigits[b[i] & 15]));
    }
    if (braces) out.push_back(Char('}'));
    return out;
}

int HexValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

template <class Char> bool Parse(std::basic_string_view<Char> text, GUID* guid) {
    if (text.size() == kGuidTextLength) {
        if (text.front() != Char('{') || text.back() != Char('}')) return false;
        text = text.substr(1, kGuidBareTextLength);
    } else if (text.size() != kGuidBareTextLength) {
        return false;
    }
    uint8_t b[16];
    size_t digit = 0;
    for (size_t i = 0; i < kGuidBareTextLength; ++i) {
        const auto c = static_cast<char32_t>(text[i]);
        if (IsHyphen(i)) {
            if (c != '-') return false;
            continue;
        }
        const int v = HexValue(c);
        if (v < 0) return false;
        if (digit % 2 == 0)
            b[digit / 2] = static_cast<uint8_t>(v << 4);
        else
            b[digit / 2] = static_cast<uint8_t>(b[digit / 2] | v);
        ++digit;
    }
    GUID g{};
    g.Data1 = platform::base::LoadU32BE(b);
    g.Data2 = platform::base::LoadU16BE(b + 4);
    g.Data3 = platform::base::LoadU16BE(b + 6);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = b[8 + i];
    *guid = g;
    return true;
}

} // namespace

std::string GuidToString(const GUID& guid, bool braces) {
    return Format<char>(guid, braces);
}
std::u16string GuidToU16String(const GUID& guid, bool braces) {
    return Format<char16_t>(guid, braces);
}
bool ParseGuid(std::string_view text, GUID* guid) {
    return Parse(text, guid);
}
bool ParseGuid(std::u16string_view text, GUID* guid) {
    return Parse(text, guid);
}

void GuidToBytes(const GUID& guid, uint8_t bytes[16]) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(guid.Data1 >> (8 * i));
    bytes[4] = static_cast<uint8_t>(guid.Data2);
    bytes[5] = static_cast<uint8_t>(guid.Data2 >> 8);
    bytes[6] = static_cast<uint8_t>(guid.Data3);
    bytes[7] = static_cast<uint8_t>(guid.Data3 >> 8);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = guid.Data4[i];
}

GUID GuidFromBytes(const uint8_t bytes[16]) {
    GUID g{};
    g.Data1 = platform::base::LoadU32(bytes);
    g.Data2 = platform::base::LoadU16(bytes + 4);
    g.Data3 = platform::base::LoadU16(bytes + 6);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = bytes[8 + i];
    return g;
}

} // namespace platform::win32
