// Plain decimal texts read with one rounding: a text of at most 15 digits whose power of ten is
// exact in a double ([sign] digits [. digits] [e [sign] digits]) is the exact mantissa times or
// divided by an exact power, one correctly rounded operation, so the value is the one strtod and
// std::from_chars give. Number arrays of exporters are nearly always such texts, and this is
// several times quicker than the general conversion, which the caller falls back on.
#pragma once

#include <cstdint>

namespace platform::base {

// The value of [p, end) when the whole text is such a decimal; false for anything else.
inline bool ReadPlainDecimal(const char* p, const char* end, double& value) {
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    for (; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    if (p < end && *p == '.') {
        for (++p; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p, ++digits, --scale)
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (digits == 0 || digits > 15) return false; // 15 digits stay below 2^53
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool down = false;
        if (p < end && (*p == '+' || *p == '-')) down = *p++ == '-';
        int exponent = 0, exponentDigits = 0;
        for (; p < end && static_cast<unsigned char>(*p - '0') <= 9 && exponentDigits < 4;
             ++p, ++exponentDigits)
            exponent = exponent * 10 + (*p - '0');
        if (exponentDigits == 0) return false;
        scale += down ? -exponent : exponent;
    }
    if (p != end || scale < -22 || scale > 22) return false;
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double m = static_cast<double>(mantissa);
    value = scale >= 0 ? m * kPowers[scale] : m / kPowers[-scale];
    if (negative) value = -value;
    return true;
}

} // namespace platform::base
