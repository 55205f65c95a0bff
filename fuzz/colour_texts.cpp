// Outside text as a custom colour of the profile ("0xAARRGGBB") and as the text a colour pick
// button loads through "QFWmSaveOrLoad" ("aa,rr,gg,bb"). A colour that reads writes back to a text
// that reads as the same colour; the written forms are exact.
#include "framework/controls/colour/colour_text.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Profile values and window texts end at the first NUL.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view text(bytes.c_str(), std::strlen(bytes.c_str()));

    if (const auto colour = qfcolour::ParseProfileColour(text)) {
        const CString written = qfcolour::FormatProfileColour(*colour);
        Require(written.GetLength() == 10);
        Require(qfcolour::ParseProfileColour(std::string_view(written.GetString(), 10)) == colour);
    }
    if (const auto colour = qfcolour::ParseExchangeColour(text)) {
        const CString written = qfcolour::FormatExchangeColour(*colour);
        Require(written.GetLength() == 11);
        Require(qfcolour::ParseExchangeColour(std::string_view(written.GetString(), 11)) == colour);
    }
    return 0;
}
