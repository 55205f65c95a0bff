// Base64 coding: the RFC 4648 vectors both ways, padding, white space, truncated and padded ends,
// and text that is no Base64 data.
#include "player/engine/player_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

// Base64Encode appends to its output, so the text starts empty. The length is passed separately,
// so zero bytes are encoded like others.
std::string Encode(const std::string& bytes) {
    std::string text;
    Base64Encode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), text);
    return text;
}

struct Decoded {
    bool ok = false;
    std::string bytes;
    size_t capacity = 0;
};

// Besides decoding, checks at every refusal that the outputs were reset to null and 0.
Decoded Decode(const char* text) {
    BYTE* buffer = nullptr;
    // A value no test expects, so a length that was never written is noticed.
    size_t length = 99;
    Decoded d;
    d.ok = Base64Decode(text, &buffer, &length);
    // The buffer comes from new[] and belongs to the caller. It is taken over before the checks,
    // and a null pointer after a refusal does no harm.
    std::unique_ptr<BYTE[]> owned(buffer);
    if (d.ok)
        d.bytes.assign(reinterpret_cast<const char*>(buffer), length);
    else {
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(length, 0u);
    }
    return d;
}

TEST(Base64, KnownVectorsBothWays) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.bytes), c.text) << c.bytes;
        const Decoded d = Decode(c.text);
        EXPECT_TRUE(d.ok) << c.text;
        EXPECT_EQ(d.bytes, c.bytes) << c.text;
    }
}

TEST(Base64, EncodeAppendsAndUsesTheWholeAlphabet) {
    std::string text = "data:image/png;base64,";
    // In groups of six bits the first three bytes are 62, 63, 62, 63, which are the last two
    // characters of the alphabet, "+/+/". The fourth byte lies beyond the given length and must
    // not show up.
    const BYTE bytes[] = {0xFB, 0xFF, 0xBF, 0x00};
    Base64Encode(bytes, 3, text);
    EXPECT_EQ(text, "data:image/png;base64,+/+/");
    Base64Encode(bytes, 0, text);
    EXPECT_EQ(text, "data:image/png;base64,+/+/");
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (size_t length = 0; length < 70; ++length) {
        std::string bytes(length, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(random());
        const std::string text = Encode(bytes);
        // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 =
        // 8.
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(Decode(text.c_str()).bytes, bytes) << length;
    }
}

TEST(Base64, DecodingEdges) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"Zm9v\r\nYm E=", "fooba"}, // white space anywhere is skipped
        {"Zm9vYm", "foo"},          // an incomplete last group is dropped
        {"Zg==Zm9v", "f"},          // the group an "=" closes is the last one
        {"Zg==!!", "f"},            // what follows the end is not read
        {"Z===", ""},               // one data character makes no byte
        {"====", ""},
        {"Zm=v", "f`/"}, // "=" inside a group that a data character closes counts as 0
    };
    // All of these count as success, however odd the text. In "Zm=v" the values 25, 38, 0, 47 make
    // the bytes 0x66, 0x60, 0x2F.
    for (const auto& c : cases) {
        const Decoded d = Decode(c.text);
        EXPECT_TRUE(d.ok) << c.text;
        EXPECT_EQ(d.bytes, c.bytes) << c.text;
    }
}

TEST(Base64, EmptyTextGivesAThreeByteBuffer) {
    BYTE* buffer = nullptr;
    size_t length = 5;
    ASSERT_TRUE(Base64Decode("", &buffer, &length));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 0u);
    buffer[2] = 1; // ((0 + 3) / 4 + 1) * 3 bytes
    delete[] buffer;
}

TEST(Base64, TextOutsideTheAlphabetIsRefused) {
    // "\x80" is negative where char is signed, so it also covers a lookup by character value.
    // "\x01" after whole groups is refused, whereas text after a closing "=" is not read.
    for (const char* text : {"Zm9v-mFy", "Zm9v\x80mFy", "Zm9v.", "%%%%", "Zm9vYmFy\x01"})
        EXPECT_FALSE(Decode(text).ok) << text;
    // Starts as a non-null pointer that is never followed, to show that a refusal resets it.
    BYTE* buffer = reinterpret_cast<BYTE*>(1);
    size_t length = 1;
    EXPECT_FALSE(Base64Decode(nullptr, &buffer, &length));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_FALSE(Base64Decode("Zg==", nullptr, &length));
}

} // namespace
