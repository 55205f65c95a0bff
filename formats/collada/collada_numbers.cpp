#include "formats/collada/collada_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool StartsFloat(char c) {
    return static_cast<unsigned char>(c - '0') <= 9 || c == '+' || c == '-' || c == '.';
}
bool ContinuesFloat(char c) {
    return StartsFloat(c) || c == 'e' || c == 'E';
}

// The run as a plain decimal ([sign] digits [. digits] [e [sign] digits], the whole run) whose
// digits fit 2^53 and whose power of ten is exact in a double: one correctly rounded operation
// then gives what strtod gives. False for anything else.
bool ConvertPlainDecimal(const char* p, const char* end, double& value) {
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

// atof of a run of number characters: the value of its valid beginning, 0 without one.
double ConvertRun(const char* begin, const char* end) {
    double plain = 0;
    if (ConvertPlainDecimal(begin, end, plain)) return plain;
    const char* p = begin;
    if (p < end && *p == '+') {
        ++p; // from_chars takes no plus sign; a second sign after it makes no number
        if (p < end && (*p == '+' || *p == '-')) return 0;
    }
    double value = 0;
    const auto [last, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (ec == std::errc()) return value;
    if (ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow the nearest small value, as strtod gives them.
        const std::string copy(begin, end);
        return strtod_l(copy.c_str(), nullptr, platform::win32::CLocale());
    }
    return 0;
}

template <class Visit> void ForEachFloat(std::string_view text, Visit&& visit) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && !StartsFloat(*p))
            ++p;
        if (p == end) break;
        const char* start = p;
        while (p < end && ContinuesFloat(*p))
            ++p;
        if (!visit(static_cast<float>(ConvertRun(start, p)))) return;
    }
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

void ParseFloatList(std::string_view text, std::vector<float>& out) {
    ForEachFloat(text, [&](float v) {
        out.push_back(v);
        return true;
    });
}

void ParseIntList(std::string_view text, std::vector<int32_t>& out) {
    ForEachInt(text, [&](int32_t v) {
        out.push_back(v);
        return true;
    });
}

size_t ParseFloats(std::string_view text, float* out, size_t count) {
    size_t found = 0;
    if (count == 0) return 0;
    ForEachFloat(text, [&](float v) {
        out[found++] = v;
        return found < count;
    });
    return found;
}

int32_t ReadIntValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && static_cast<unsigned char>(text[i] - '0') <= 9; ++i)
        if (value <= 0x80000000LL) value = value * 10 + (text[i] - '0');
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (value < -0x80000000LL) return static_cast<int32_t>(-0x7FFFFFFF - 1);
    return static_cast<int32_t>(value);
}

float ReadFloatValue(std::string_view text) {
    const std::string copy(text);
    return strtof_l(copy.c_str(), nullptr, platform::win32::CLocale());
}

float ReadUnitMeter(std::string_view text) {
    std::string copy(text);
    if (copy.find('.') == std::string::npos) std::replace(copy.begin(), copy.end(), ',', '.');
    const float meter = ReadFloatValue(copy);
    return std::isfinite(meter) && meter > 0 ? meter : 1.0f;
}

void ParseColor4(std::string_view text, float color[4]) {
    float read[4];
    const size_t n = ParseFloats(text, read, 4);
    for (size_t i = 0; i < n; ++i)
        color[i] = read[i];
}
