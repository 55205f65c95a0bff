// The pieces of the resources' binary forms: little-endian words, UTF-16 texts, and images
// read from PNG files as device-independent bitmaps.
#pragma once

#include "tools/rescomp/script_lexer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

void Put16(std::vector<uint8_t>& out, long long v);
void Put32(std::vector<uint8_t>& out, long long v);
void PutText(std::vector<uint8_t>& out, const std::string& utf8);
void Align4(std::vector<uint8_t>& out);

struct Pixels {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra; // rows top-down
};

Pixels LoadPng(const std::string& path, const Token& at);
std::vector<uint8_t> Dib(const Pixels& p, bool icon);

} // namespace rescomp
