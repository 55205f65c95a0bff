/*
 * Reads numbers out of COLLADA text without depending on the process locale. The float lists share
 * one path: ForEachRun cuts the text into runs of number characters, ConvertRun gives each run one
 * value, and a visitor stores it and says whether to go on. Where the expected count of numbers is
 * known, ReadCommas first decides whether commas are decimal points or separators. Text that fits
 * neither reading is noted in the thread's innermost ColladaUnreadableValues, while the reader
 * still returns a value.
 */
#include "formats/collada/collada_numbers.h"

#include "platform/base/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Characters below '0' wrap round to large unsigned values ('/' gives 255), so one comparison
// tests both ends of the digit range.
bool StartsFloat(char c) {
    return static_cast<unsigned char>(c - '0') <= 9 || c == '+' || c == '-' || c == '.';
}
// An exponent letter continues a number but cannot start one: "e5" is read as 5.
bool ContinuesFloat(char c) {
    return StartsFloat(c) || c == 'e' || c == 'E';
}

// atof of a run of number characters: the value of its valid beginning, 0 without one.
double ConvertRun(const char* begin, const char* end) {
    // One run gives one value, even if it looks like two numbers: conversion stops at the first
    // character that does not fit, so "1-2" is 1.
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

// Each run of characters that may make a number, as [start, end); the visit returns whether to go on.
template <class Visit> void ForEachRun(std::string_view text, Visit&& visit) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && !StartsFloat(*p))
            ++p;
        if (p == end) break;
        const char* start = p;
        // Every starting character also continues a number, so a run holds at least one character
        // and the outer loop always advances.
        while (p < end && ContinuesFloat(*p))
            ++p;
        if (!visit(start, p)) return;
    }
}

template <class Visit> void ForEachFloat(std::string_view text, Visit&& visit) {
    ForEachRun(text, [&](const char* start, const char* end) {
        return visit(static_cast<float>(ConvertRun(start, end)));
    });
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

// One blank-separated number that a decimal comma can be part of: sign, digits, at most one comma
// followed by digits, an exponent. commas counts the commas it holds.
bool DecimalCommaNumber(std::string_view t, size_t* commas) {
    // "-0,5e3" passes: sign, digits, comma, digits, exponent, end. "1.5" stops at the point,
    // "1,2,3" at the second comma and ",5" at the missing first digit, so these fail. A failed
    // number may already have raised *commas; the caller then drops the count.
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        return i > start;
    };
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
    if (i < t.size() && t[i] == ',') {
        ++i;
        if (!digits()) return false;
        ++*commas;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

// Head of a chain of collections linked through outer_; null while none exists on this thread.
thread_local ColladaUnreadableValues* t_unreadable = nullptr;
constexpr size_t kMaxUnreadableReasons = 8;

} // namespace

// With four numbers due, "0,5 1,5 2 3" holds four and is decimal, while "1,2 3,4" holds two
// numbers and two commas, which makes four by separating. With three due, "1,2 3,4" fits neither
// way and is unreadable. *withPoints is written in the decimal case alone and may be null.
ColladaCommas ReadCommas(std::string_view text, size_t fewest, size_t most, std::string* withPoints) {
    if (text.find(',') == std::string_view::npos) return ColladaCommas::kNone;
    size_t numbers = 0, commas = 0;
    for (size_t i = 0; i < text.size();) {
        while (i < text.size() && IsCSpace(text[i]))
            ++i;
        if (i == text.size()) break;
        const size_t start = i;
        while (i < text.size() && !IsCSpace(text[i]))
            ++i;
        // A single blank-separated piece that is no such number settles the whole text as
        // separated.
        if (!DecimalCommaNumber(text.substr(start, i - start), &commas)) return ColladaCommas::kSeparators;
        ++numbers;
    }
    if (commas == 0) return ColladaCommas::kSeparators;
    if (numbers < fewest || numbers > most) {
        // Read as separators, each comma makes one number more: when that count fits, so be it.
        const size_t separated = numbers + commas;
        return separated >= fewest && separated <= most ? ColladaCommas::kSeparators
                                                        : ColladaCommas::kUnreadable;
    }
    if (withPoints) {
        withPoints->assign(text);
        std::replace(withPoints->begin(), withPoints->end(), ',', '.');
    }
    return ColladaCommas::kDecimal;
}

// Collections nest: a new one hides the outer one until it is destroyed. They must therefore end
// in reverse order, on the thread that made them.
ColladaUnreadableValues::ColladaUnreadableValues() : outer_(t_unreadable) {
    t_unreadable = this;
}

ColladaUnreadableValues::~ColladaUnreadableValues() {
    t_unreadable = outer_;
}

void NoteUnreadableValue(std::string reason) {
    if (!t_unreadable) return;
    std::vector<std::string>& reasons = t_unreadable->reasons;
    // Repeated reasons and those after the eighth are dropped, so a long broken document cannot
    // flood the list.
    if (reasons.size() < kMaxUnreadableReasons &&
        std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
        reasons.push_back(std::move(reason));
}

std::string QuoteValue(std::string_view text) {
    constexpr size_t kShown = 40;
    size_t start = 0;
    while (start < text.size() && IsCSpace(text[start]))
        ++start;
    text.remove_prefix(start);
    std::string quoted = "\"";
    // Line breaks and tabs become blanks, which keeps the reason on one line.
    for (size_t i = 0; i < text.size() && i < kShown; ++i)
        quoted += IsCSpace(text[i]) ? ' ' : text[i];
    if (text.size() > kShown) quoted += "...";
    return quoted + "\"";
}

void ParseFloatList(std::string_view text, std::vector<float>& out) {
    ForEachFloat(text, [&](float v) {
        out.push_back(v);
        return true;
    });
}

// Uses the same runs as ParseFloatList, so the count matches the numbers that one appends, zeros
// for invalid runs included.
size_t CountFloatList(std::string_view text) {
    size_t n = 0;
    ForEachRun(text, [&](const char*, const char*) {
        ++n;
        return true;
    });
    return n;
}

size_t ParseFloatListInto(std::string_view text, float* out, size_t room) {
    size_t n = 0;
    ForEachFloat(text, [&](float v) {
        // Tested before the write, so a room of 0 writes nothing.
        if (n == room) return false;
        out[n++] = v;
        return true;
    });
    return n;
}

size_t CountIntList(std::string_view text) {
    size_t n = 0;
    bool inNumber = false;
    for (const char c : text) {
        const bool digit = IsDigit(c);
        // Counts the first digit of each group: "12 -3" gives 2, and so does "1.5".
        n += digit && !inNumber;
        inNumber = digit;
    }
    return n;
}

void ParseIntList(std::string_view text, std::vector<int32_t>& out) {
    ForEachInt(text, [&](int32_t v) {
        out.push_back(v);
        return true;
    });
}

size_t ParseFloats(std::string_view text, float* out, size_t count) {
    size_t found = 0;
    // The visitor below writes before it compares, so a count of 0 has to leave here.
    if (count == 0) return 0;
    std::string withPoints;
    switch (ReadCommas(text, count, count, &withPoints)) {
    case ColladaCommas::kDecimal:
        // text now views withPoints, which is why that string is declared outside the switch.
        text = withPoints;
        break;
    case ColladaCommas::kUnreadable:
        NoteUnreadableValue("the numbers " + QuoteValue(text) + " have decimal commas but are not " +
                            std::to_string(count));
        break;
    default:
        break;
    }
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
    // Once past 2147483648 the value stops growing, so further digits cannot overflow the int64_t
    // and the clamps below still see that it is too large. "-2147483648" passes through exactly.
    for (; i < text.size() && static_cast<unsigned char>(text[i] - '0') <= 9; ++i)
        if (value <= 0x80000000LL) value = value * 10 + (text[i] - '0');
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (value < -0x80000000LL) return static_cast<int32_t>(-0x7FFFFFFF - 1);
    return static_cast<int32_t>(value);
}

namespace {

// "%f" of the text, with *read telling whether it began with a number.
float ReadSingleFloat(std::string_view text, bool* read) {
    std::string copy(text);
    std::string withPoints;
    // "0,5" gives 0.5. "1,5 2" is two numbers, or three when separated, so it is noted as
    // unreadable and strtof_l returns 1 from the unchanged text.
    const ColladaCommas commas = ReadCommas(text, 1, 1, &withPoints);
    if (commas == ColladaCommas::kDecimal) copy = withPoints;
    char* end = nullptr;
    const float value = strtof_l(copy.c_str(), &end, platform::win32::CLocale());
    *read = end != copy.c_str();
    if (commas == ColladaCommas::kUnreadable)
        NoteUnreadableValue("the number " + QuoteValue(text) + " is more than one number");
    return value;
}

} // namespace

float ReadFloatValue(std::string_view text) {
    bool read = false;
    return ReadSingleFloat(text, &read);
}

float ReadUnitMeter(std::string_view text) {
    bool read = false;
    const float meter = ReadSingleFloat(text, &read);
    // strtof_l also accepts "inf" and "nan", so having read something is not enough.
    if (read && std::isfinite(meter) && meter > 0) return meter;
    NoteUnreadableValue("the unit's length " + QuoteValue(text) + " is not a number of metres above zero");
    return 1.0f;
}

void ParseColor4(std::string_view text, float color[4]) {
    std::string withPoints;
    // "1,0 0,5 0,25" gives 1, 0.5 and 0.25 and leaves alpha as it was. "1,0 0,5" holds too few
    // decimal numbers but four separated ones, so it gives 1, 0, 0 and 5.
    switch (ReadCommas(text, 3, 4, &withPoints)) {
    case ColladaCommas::kDecimal:
        text = withPoints;
        break;
    case ColladaCommas::kUnreadable:
        NoteUnreadableValue("the colour " + QuoteValue(text) + " has decimal commas but not 3 or 4 numbers");
        break;
    default:
        break;
    }
    float read[4];
    size_t n = 0;
    ForEachFloat(text, [&](float v) {
        read[n++] = v;
        // Stops at the fourth number, which keeps n within the buffer.
        return n < 4;
    });
    for (size_t i = 0; i < n; ++i)
        color[i] = read[i];
}
