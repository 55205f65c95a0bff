// Numbers as exact text of the neutral model's text form, for documents that tests build as text.
#pragma once

#include <cstdio>
#include <string>

namespace wq5test {

// 17 significant digits, always with a point or an exponent (so the value reads back as a double).
inline std::string Num(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    std::string s = text;
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

} // namespace wq5test
