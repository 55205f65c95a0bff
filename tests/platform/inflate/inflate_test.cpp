// The bounded inflate: limits, streams that end early or late, damage, growth and dictionaries.
#include "platform/inflate/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using platform::base::ByteView;
using platform::inflate::Format;
using platform::inflate::Inflate;
using platform::inflate::Inflated;
using platform::inflate::InflateOptions;

// Packs known bytes with zlib's own deflate and unpacks them through the bounded Inflate under
// different limits. Text makes the bytes, Deflate packs them as zlib or raw, and InflateWith
// returns the verdict while the output lands in the caller's vector. A byte of Text depends only
// on its position, so a shorter text is the start of a longer one and partial output can be
// compared with the original. Inflate appends, so a vector used twice must be emptied first
// wherever its size is checked.
std::vector<uint8_t> Text(size_t size) {
    std::vector<uint8_t> text(size);
    // Every 997 bytes the letters shift by 0, 1 or 2: byte 997 is phrase letter 17, 'o', plus 1,
    // so 'p'. The text compresses well without being one short repeat.
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<uint8_t>("the quick brown fox "[i % 20] + (i / 997) % 3);
    return text;
}

// Deflates in the given format, with a preset dictionary when one is given.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, Format format,
                             const std::vector<uint8_t>& dictionary = {}) {
    z_stream z{};
    // Negative window bits make zlib write a bare deflate stream; positive ones add the zlib
    // header and the Adler-32 trailer.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, format == Format::kRaw ? -MAX_WBITS : MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    // Has to come before deflate(), or the first bytes could not refer back into the dictionary.
    if (!dictionary.empty())
        deflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size()));
    // Room for the worst case, since the single Z_FINISH call below must complete the stream
    // without a second buffer.
    std::vector<uint8_t> out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Leaves what is already in out alone, so callers can test appending; firstRoom is a parameter for
// the growth test.
Inflated InflateWith(const std::vector<uint8_t>& stream, Format format, size_t limit,
                     std::vector<uint8_t>* out, size_t firstRoom = 64 * 1024) {
    InflateOptions options;
    options.format = format;
    options.limit = limit;
    options.firstRoom = firstRoom;
    return Inflate(ByteView(stream.data(), stream.size()), options, out);
}

TEST(BoundedInflate, LimitsAgainstWhatTheStreamHolds) {
    const std::vector<uint8_t> text = Text(300'000);
    struct Case {
        const char* what;
        size_t limit;
        Inflated result;
        size_t size;
    } cases[] = {
        {"room to spare", 1'000'000, Inflated::kEnd, text.size()},
        {"exactly the stream", text.size(), Inflated::kEnd, text.size()},
        {"one byte more, to see the end", text.size() + 1, Inflated::kEnd, text.size()},
        {"one byte short", text.size() - 1, Inflated::kLimit, text.size() - 1},
        {"a prefix", 1000, Inflated::kLimit, 1000},
        {"nothing asked", 0, Inflated::kLimit, 0},
    };
    for (const Format format : {Format::kZlib, Format::kRaw}) {
        const std::vector<uint8_t> stream = Deflate(text, format);
        // Output that exactly fills the limit still counts as kEnd: 300,000 of 300,000 ends, while
        // 299,999 stops at kLimit with 299,999 bytes delivered.
        for (const Case& c : cases) {
            std::vector<uint8_t> out;
            EXPECT_EQ(InflateWith(stream, format, c.limit, &out), c.result) << c.what;
            // Asserted, because the comparison below runs over the length of out and would read
            // past text if out were longer.
            ASSERT_EQ(out.size(), c.size) << c.what;
            EXPECT_TRUE(std::equal(out.begin(), out.end(), text.begin())) << c.what;
        }
    }
}

TEST(BoundedInflate, CutShortOrDamagedStreamsSayWhatCameOut) {
    const std::vector<uint8_t> text = Text(50'000);
    for (const Format format : {Format::kZlib, Format::kRaw}) {
        const std::vector<uint8_t> stream = Deflate(text, format);
        // Covers an empty stream, a lone first byte, a cut in mid-data and a missing last byte.
        // None may pass for kEnd, not even the empty one.
        for (const size_t keep : {size_t{0}, size_t{1}, stream.size() / 2, stream.size() - 1}) {
            const std::vector<uint8_t> cut(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(keep));
            std::vector<uint8_t> out;
            EXPECT_EQ(InflateWith(cut, format, 1'000'000, &out), Inflated::kDamaged) << keep;
            EXPECT_LE(out.size(), text.size()); // the last byte cut may leave only the check or the end code
            EXPECT_TRUE(std::equal(out.begin(), out.end(), text.begin()))
                << "what came out is the real prefix";
        }
    }
    // The same bytes must be refused both where a zlib header is expected and where a raw block
    // starts.
    const std::vector<uint8_t> garbage = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12, 0x34};
    std::vector<uint8_t> out;
    EXPECT_EQ(InflateWith(garbage, Format::kZlib, 100, &out), Inflated::kDamaged);
    EXPECT_EQ(InflateWith(garbage, Format::kRaw, 100, &out), Inflated::kDamaged);
    // A raw stream is no zlib stream (its first bytes are no zlib header).
    EXPECT_EQ(InflateWith(Deflate(text, Format::kRaw), Format::kZlib, 1'000'000, &out), Inflated::kDamaged);
    // A corrupted Adler-32 is found at the end.
    std::vector<uint8_t> badCheck = Deflate(text, Format::kZlib);
    // The last byte belongs to the checksum, so the compressed data stays intact and all 50,000
    // bytes come out before the mismatch shows.
    badCheck.back() ^= 1;
    // Earlier calls may have left bytes here, and the size check below needs a count from zero.
    out.clear();
    EXPECT_EQ(InflateWith(badCheck, Format::kZlib, 1'000'000, &out), Inflated::kDamaged);
    EXPECT_EQ(out.size(), text.size());
}

TEST(BoundedInflate, GrowsOnlyWithWhatComesOut) {
    // A limit far beyond the stream allocates by what the stream yields, not by the limit.
    const std::vector<uint8_t> small = Deflate(Text(10), Format::kZlib);
    std::vector<uint8_t> out;
    // The size_t{1} makes the shift happen in size_t; a plain int would overflow at 40.
    EXPECT_EQ(InflateWith(small, Format::kZlib, size_t{1} << 40, &out), Inflated::kEnd);
    EXPECT_EQ(out.size(), 10u);
    // Ten bytes fit in the default first room of 64 KiB, so no growth step is due.
    EXPECT_LE(out.capacity(), 64u * 1024);
    // A tiny first room doubles its way through a long stream.
    const std::vector<uint8_t> text = Text(200'000);
    out = {};
    EXPECT_EQ(InflateWith(Deflate(text, Format::kRaw), Format::kRaw, text.size() + 1, &out, 1),
              Inflated::kEnd);
    EXPECT_EQ(out, text);
    // Doubling may overshoot, but by no more than twice the output: 400,000 for these 200,000
    // bytes.
    EXPECT_LE(out.capacity(), 2 * text.size());
}

TEST(BoundedInflate, AppendsAndCountsTheLimitFromWhatItAppends) {
    const std::vector<uint8_t> text = Text(1000);
    std::vector<uint8_t> out = {7, 7, 7};
    EXPECT_EQ(InflateWith(Deflate(text, Format::kZlib), Format::kZlib, 500, &out), Inflated::kLimit);
    // Three bytes were there and the limit allows 500 new ones, which makes 503; a limit on the
    // total size would give 500.
    ASSERT_EQ(out.size(), 503u);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(out[3], text[0]);
}

TEST(BoundedInflate, PresetDictionaryOfARawStream) {
    const std::vector<uint8_t> dictionary = Text(4000);
    // These are the first 3,000 bytes of the dictionary, so the encoder can match them from the
    // very start.
    const std::vector<uint8_t> text = Text(3000);
    const std::vector<uint8_t> stream = Deflate(text, Format::kRaw, dictionary);
    // The dictionary may be the caller's own output so far, as MSZIP blocks are.
    std::vector<uint8_t> out = dictionary;
    InflateOptions options;
    options.format = Format::kRaw;
    options.limit = text.size() + 1;
    // The view points into the vector that Inflate appends to. Growth can move that memory, so the
    // dictionary must not be read through this view after a reallocation.
    options.dictionary = ByteView(out.data(), out.size());
    EXPECT_EQ(Inflate(ByteView(stream.data(), stream.size()), options, &out), Inflated::kEnd);
    // The form with both ends compares lengths too, so exactly 3,000 bytes must follow the 4,000
    // of the dictionary.
    EXPECT_TRUE(std::equal(out.begin() + 4000, out.end(), text.begin(), text.end()));
    // Without it the back references point before the stream.
    std::vector<uint8_t> blind;
    EXPECT_EQ(InflateWith(stream, Format::kRaw, text.size() + 1, &blind), Inflated::kDamaged);
}

} // namespace
