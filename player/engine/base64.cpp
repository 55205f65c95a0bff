// Base64 coding of the pictures carried in "data:" URLs.
#include "player/engine/player_engine.h"

#include <array>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotInAlphabet = -1;

constexpr std::array<int8_t, 256> MakeValueTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = kNotInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> kValues = MakeValueTable();

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

void Base64Encode(const BYTE* data, size_t length, std::string& text) {
    if (!data || length == 0) return;
    text.reserve(text.size() + (length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        text += kAlphabet[b0 >> 2];
        text += kAlphabet[(b0 & 3) << 4 | b1 >> 4];
        text += kAlphabet[(b1 & 15) << 2 | b2 >> 6];
        text += kAlphabet[b2 & 63];
    }
    if (length - i == 1) {
        const unsigned b0 = data[i];
        text += kAlphabet[b0 >> 2];
        text += kAlphabet[(b0 & 3) << 4];
        text += "==";
    } else if (length - i == 2) {
        const unsigned b0 = data[i], b1 = data[i + 1];
        text += kAlphabet[b0 >> 2];
        text += kAlphabet[(b0 & 3) << 4 | b1 >> 4];
        text += kAlphabet[(b1 & 15) << 2];
        text += '=';
    }
}

bool Base64Decode(const char* text, BYTE** out, size_t* outLength) {
    if (out) *out = nullptr;
    if (outLength) *outLength = 0;
    if (!text || !out || !outLength) return false;
    const size_t textLength = std::strlen(text);
    auto* buffer = new BYTE[((textLength + 3) / 4 + 1) * 3];
    size_t written = 0;
    unsigned values[4] = {};
    int filled = 0;
    int data = 0; // characters other than "=" in the current group
    for (size_t i = 0; i < textLength; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsSpace(c)) continue;
        const bool padding = c == '=';
        if (!padding && kValues[c] == kNotInAlphabet) {
            // A character no encoder writes: the text is no Base64 data, and decoding it as zero
            // bits would hand out a damaged picture as a good one.
            delete[] buffer;
            return false;
        }
        values[filled++] = padding ? 0 : static_cast<unsigned>(kValues[c]);
        if (!padding) ++data;
        if (filled < 4) continue;
        const BYTE bytes[3] = {static_cast<BYTE>(values[0] << 2 | values[1] >> 4),
                               static_cast<BYTE>((values[1] & 15) << 4 | values[2] >> 2),
                               static_cast<BYTE>((values[2] & 3) << 6 | values[3])};
        if (!padding) {
            std::memcpy(buffer + written, bytes, 3);
            written += 3;
            filled = data = 0;
            continue;
        }
        // The group that a padding character closes is the last one.
        const int keep = data > 1 ? data - 1 : 0;
        std::memcpy(buffer + written, bytes, static_cast<size_t>(keep));
        written += static_cast<size_t>(keep);
        break;
    }
    *out = buffer;
    *outLength = written;
    return true;
}
