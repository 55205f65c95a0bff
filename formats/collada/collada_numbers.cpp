#include "formats/collada/collada_numbers.h"

#include "platform/base/decimal.h"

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

// atof of a run of number characters: the value of its valid beginning, 0 without one.
double ConvertRun(const char* begin, const char* end) {
    double plain = 0;
    if (platform::base::ReadPlainDecimal(begin, end, plain)) return plain;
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
