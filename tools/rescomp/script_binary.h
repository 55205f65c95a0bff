// The pieces of the resources' binary forms: little-endian words, UTF-16 texts, and images
// read from PNG files as device-independent bitmaps.
#pragma once

#include "platform/base/little_endian.h"
#include "tools/rescomp/script_lexer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

// Little-endian words, cut to their width.
using platform::base::AppendU16;
using platform::base::AppendU32;
void PutText(std::vector<uint8_t>& out, const std::string& utf8);
void Align4(std::vector<uint8_t>& out);

struct Pixels {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra; // rows top-down
};

Pixels LoadPng(const std::string& path, const Token& at);
std::vector<uint8_t> Dib(const Pixels& p, bool icon);

} // namespace rescomp
