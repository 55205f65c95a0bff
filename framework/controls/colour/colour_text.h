// The two text forms of a colour: the profile's "0xAARRGGBB" of the custom colours, and the
// "aa,rr,gg,bb" that colour pick buttons exchange through "QFWmSaveOrLoad". Both are outside
// text: a reader answers nothing for a text that does not hold a whole colour.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qfcolour {

// "0x" and eight hexadecimal digits (alpha, red, green, blue); upper-case digits when written.
CString FormatProfileColour(uint32_t argb);
std::optional<uint32_t> ParseProfileColour(std::string_view text);

// Four hexadecimal numbers separated by commas (alpha, red, green, blue), "%02x" each when
// written. A number wider than a byte keeps its low eight bits, as the byte it is stored in.
CString FormatExchangeColour(uint32_t argb);
std::optional<uint32_t> ParseExchangeColour(std::string_view text);

inline constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

} // namespace qfcolour
