/*
 * Exercises the JPEG 2000 codec on raw pixel buffers: option texts, lossless and lossy passes,
 * header contents, refusals and the size probe. Encode and ToBytes turn encoder output into
 * vectors, which the tests decode again or take apart with MainHeader. RawCodeStream goes around
 * the encoder under test and calls OpenJPEG directly, so the decoder also meets component counts
 * and depths that encoder does not produce. The size probe gets hand-built headers as well, since
 * it must answer from the marker segments alone.
 */
#include "formats/codec/jpeg2000.h"

#include <gtest/gtest.h>
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Copies the bytes before the encoder's buffer is freed, so the tests have nothing left to
// release.
Bytes ToBytes(ImageBytes& image) {
    Bytes out(image.data, image.data + image.size);
    FreeImageBytes(image);
    return out;
}

// A 32 x 32 BGR gradient: blue across, green down, red along the diagonal.
struct Gradient {
    static constexpr UINT kSide = 32;
    Bytes pixels = Bytes(kSide * kSide * 3);
    Gradient() {
        for (UINT y = 0; y < kSide; ++y)
            for (UINT x = 0; x < kSide; ++x) {
                // Bytes are stored blue, green, red: the pixel at x = 1, y = 2 is 8, 16, 12. No
                // value goes above 248.
                BYTE* p = &pixels[(y * kSide + x) * 3];
                p[0] = static_cast<BYTE>(x * 8);
                p[1] = static_cast<BYTE>(y * 8);
                p[2] = static_cast<BYTE>((x + y) * 4);
            }
    }
    // The view points into pixels, so the Gradient must outlive it. Rows follow each other without
    // padding, at a stride of 96 bytes.
    Jpeg2000BgrPixels View() const { return {pixels.data(), static_cast<INT>(kSide * 3), kSide, kSide}; }
};

Bytes Encode(const Jpeg2000BgrPixels& pixels, float quality) {
    ImageBytes out;
    // ASSERT_TRUE needs a function returning void, so a failure is recorded here and the helper
    // goes on.
    EXPECT_TRUE(EncodeJpeg2000Pixels(pixels, quality, &out));
    return ToBytes(out);
}

// The marker segments of a main header, by marker, up to the first tile.
std::map<uint16_t, Bytes> MainHeader(const Bytes& stream) {
    std::map<uint16_t, Bytes> segments;
    // Starts behind the two bytes of SOC, which has no length field.
    size_t at = 2;
    while (at + 4 <= stream.size()) {
        const uint16_t marker = static_cast<uint16_t>(stream[at] << 8 | stream[at + 1]);
        if (marker == 0xFF90) break; // SOT
        const size_t length = static_cast<size_t>(stream[at + 2] << 8 | stream[at + 3]);
        // The length counts its own two bytes but not the marker. A segment with length 6 at
        // offset 2 therefore has its four content bytes at 6 to 9, and the next marker is at 10.
        // The stored content starts behind the length field, which sets the indexes the tests use.
        segments[marker] = Bytes(stream.begin() + at + 4, stream.begin() + at + 2 + length);
        at += 2 + length;
    }
    return segments;
}

// A code stream written straight through OpenJPEG, for component layouts the encoder never makes.
Bytes RawCodeStream(UINT width, UINT height, UINT components, UINT precision,
                    const std::vector<std::vector<OPJ_INT32>>& samples) {
    std::vector<opj_image_cmptparm_t> parameters(components);
    for (auto& c : parameters) {
        // Zeroed parameters mean unsigned samples and no offsets; only the fields that differ are
        // set below.
        std::memset(&c, 0, sizeof c);
        c.dx = c.dy = 1;
        c.w = width;
        c.h = height;
        c.prec = precision;
    }
    opj_image_t* image = opj_image_create(components, parameters.data(), OPJ_CLRSPC_UNSPECIFIED);
    // opj_image_create sizes the components only; the area of the image has to be set apart from
    // them.
    image->x1 = width;
    image->y1 = height;
    // samples needs one plane for each component, with width * height values in it.
    for (UINT c = 0; c < components; ++c)
        std::copy(samples[c].begin(), samples[c].end(), image->comps[c].data);
    opj_cparameters_t encoder;
    opj_set_default_encoder_parameters(&encoder);
    // Two resolution levels suit the tiny pictures made here.
    encoder.numresolution = 2;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &encoder, image);
    struct Sink {
        Bytes bytes;
    } sink;
    opj_stream_t* stream = opj_stream_create(4096, OPJ_FALSE);
    opj_stream_set_user_data(stream, &sink, nullptr);
    // OpenJPEG takes plain function pointers, so the lambda captures nothing and reaches the sink
    // through the user pointer. Returning count reports that everything was written.
    opj_stream_set_write_function(stream, [](void* buffer, OPJ_SIZE_T count, void* user) -> OPJ_SIZE_T {
        auto* s = static_cast<Sink*>(user);
        s->bytes.insert(s->bytes.end(), static_cast<BYTE*>(buffer), static_cast<BYTE*>(buffer) + count);
        return count;
    });
    // The sink can only append, so skipping and seeking report failure.
    opj_stream_set_skip_function(stream, [](OPJ_OFF_T, void*) -> OPJ_OFF_T { return -1; });
    opj_stream_set_seek_function(stream, [](OPJ_OFF_T, void*) -> OPJ_BOOL { return OPJ_FALSE; });
    // The chain stops at the first step that fails; the result is checked only after the OpenJPEG
    // objects are destroyed, so a failure leaks nothing.
    const bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    EXPECT_TRUE(ok);
    return sink.bytes;
}

} // namespace

TEST(Jpeg2000, PassOptions) {
    const Jpeg2000PassOptions lossless = Jpeg2000LosslessPassOptions();
    EXPECT_EQ(lossless.text,
              " prg=rlcp sop eph numrlvls=6 mode=int rate=1.0 ilyrrates=0.16,0.34,0.51,0.68,0.85,1.0");
    EXPECT_TRUE(lossless.reversible);
    EXPECT_EQ(lossless.rate, 1.0);
    EXPECT_EQ(lossless.layerRates[0], 0.16);
    EXPECT_EQ(lossless.layerRates[5], 1.0);

    // A first pass of 60 000 bytes for 300 000 raw bytes at quality 0.5.
    const Jpeg2000PassOptions lossy = Jpeg2000LossyPassOptions(60000, 300000, 0.5f);
    EXPECT_EQ(lossy.text, " prg=rlcp sop eph numrlvls=6 mode=real rate=0.100000 "
                          "ilyrrates=0.016667,0.033333,0.050000,0.066667,0.083333,0.100000");
    EXPECT_FALSE(lossy.reversible);
    EXPECT_EQ(lossy.rate, 0.1);
    // The numbers must equal the six-decimal values of the text exactly: 0.016667, not the
    // unrounded 0.1 / 6.
    const double layers[] = {0.016667, 0.033333, 0.05, 0.066667, 0.083333, 0.1};
    for (int k = 0; k < kJpeg2000LayerCount; ++k)
        EXPECT_EQ(lossy.layerRates[k], layers[k]) << k;
}

TEST(Jpeg2000, LosslessRoundTripAndSizeProbe) {
    Gradient g;
    const Bytes stream = Encode(g.View(), 1.0f);
    ASSERT_FALSE(stream.empty());
    // A bare code stream: SOC, then SIZ.
    ASSERT_GE(stream.size(), 4u);
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 4), (Bytes{0xFF, 0x4F, 0xFF, 0x51}));
    EXPECT_EQ(Encode(g.View(), 2.5f), stream); // every quality from 1 up is the same lossless pass

    Jpeg2000ArgbImage image;
    ASSERT_TRUE(DecodeJpeg2000Pixels(stream.data(), stream.size(), &image));
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 32u);
    // Decoded pixels take four bytes and source pixels three, both starting with blue, hence the
    // two index factors.
    for (size_t i = 0; i < 32 * 32; ++i) {
        ASSERT_EQ(image.pixels[i * 4 + 0], g.pixels[i * 3 + 0]) << i;
        ASSERT_EQ(image.pixels[i * 4 + 1], g.pixels[i * 3 + 1]) << i;
        ASSERT_EQ(image.pixels[i * 4 + 2], g.pixels[i * 3 + 2]) << i;
        ASSERT_EQ(image.pixels[i * 4 + 3], 255) << i; // three components: opaque
    }
    UINT width = 0, height = 0;
    EXPECT_TRUE(GetJpeg2000ImageSize(stream.data(), stream.size(), &width, &height));
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 32u);
}

TEST(Jpeg2000, CodingStyleOfBothPasses) {
    Gradient g;
    struct Case {
        float quality;
        BYTE transform; // 1 = reversible 5/3, 0 = irreversible 9/7
    } cases[] = {{1.0f, 1}, {0.5f, 0}};
    for (const Case& c : cases) {
        auto header = MainHeader(Encode(g.View(), c.quality));
        // Looking up a missing marker with [] would insert an empty segment, and the indexes below
        // would then read past its end.
        ASSERT_TRUE(header.count(0xFF51) && header.count(0xFF52)) << c.quality;
        const Bytes& siz = header[0xFF51];
        // The component count follows two bytes of capabilities and eight 4-byte sizes and
        // offsets, at 2 + 32 = 34. The next byte holds the bit depth minus one, with the top bit
        // clear for unsigned samples.
        EXPECT_EQ(siz[34], 0) << "Csiz high byte";
        EXPECT_EQ(siz[35], 3) << "three components";
        EXPECT_EQ(siz[36], 7) << "8-bit unsigned samples";
        const Bytes& cod = header[0xFF52];
        // Bit 0x02 announces SOP markers and 0x04 EPH markers; the lowest bit, for custom
        // precincts, is not checked.
        EXPECT_EQ(cod[0] & 0x06, 0x06) << "SOP and EPH markers";
        EXPECT_EQ(cod[1], OPJ_RLCP) << "progression";
        EXPECT_EQ(cod[2] << 8 | cod[3], 6) << "quality layers";
        EXPECT_EQ(cod[4], 1) << "colour transform";
        EXPECT_EQ(cod[5], 5) << "decompositions of six resolution levels";
        EXPECT_EQ(cod[9], c.transform) << c.quality;
    }
}

TEST(Jpeg2000, LossyPassMeetsItsRate) {
    // A 64 x 64 texture: smooth waves with a little deterministic grain.
    const UINT side = 64;
    Bytes pixels(side * side * 3);
    // A fixed seed gives the same grain on each run, so the size limits below are met or missed
    // repeatably.
    uint32_t seed = 1;
    for (UINT y = 0; y < side; ++y)
        for (UINT x = 0; x < side; ++x)
            for (UINT c = 0; c < 3; ++c) {
                seed = seed * 1103515245 + 12345;
                // The wave lies between 28 and 228 and the grain adds 0 to 15, so the sum stays
                // within a byte.
                const double wave = 128 + 100 * std::sin(x * 0.05 + c) * std::cos(y * 0.07);
                pixels[(y * side + x) * 3 + c] =
                    static_cast<BYTE>(std::clamp(wave + ((seed >> 16) & 15), 0.0, 255.0));
            }
    const Jpeg2000BgrPixels view{pixels.data(), static_cast<INT>(side * 3), side, side};
    const Bytes lossless = Encode(view, 1.0f);
    const Bytes lossy = Encode(view, 0.5f);
    // The second pass aims at half the first pass's size.
    EXPECT_GT(lossy.size(), lossless.size() * 4 / 10);
    EXPECT_LT(lossy.size(), lossless.size() * 6 / 10);
    Jpeg2000ArgbImage image;
    ASSERT_TRUE(DecodeJpeg2000Pixels(lossy.data(), lossy.size(), &image));
    ASSERT_EQ(image.width, side);
    double squares = 0;
    for (size_t i = 0; i < side * side; ++i)
        for (int c = 0; c < 3; ++c) {
            // Bytes are promoted to int before the subtraction, so negative differences survive.
            const double d = image.pixels[i * 4 + c] - pixels[i * 3 + c];
            squares += d * d;
        }
    // The mean square error is taken over all 12288 samples. 35 dB corresponds to a mean square
    // error of about 20.6, or roughly 4.5 levels per sample.
    const double psnr = 10 * std::log10(255.0 * 255.0 / (squares / (side * side * 3)));
    EXPECT_GT(psnr, 35.0);
}

TEST(Jpeg2000, StrideAndSmallImages) {
    // The same picture stored bottom-up (negative stride) encodes to the same stream.
    Gradient g;
    Bytes flipped(g.pixels.size());
    for (UINT y = 0; y < 32; ++y)
        std::memcpy(&flipped[(31 - y) * 96], &g.pixels[y * 96], 96);
    // The pointer addresses the top row, which is stored last at byte 31 * 96 = 2976; the negative
    // stride then walks back to offset 0 for row 31.
    const Jpeg2000BgrPixels bottomUp{flipped.data() + 31 * 96, -96, 32, 32};
    EXPECT_EQ(Encode(bottomUp, 1.0f), Encode(g.View(), 1.0f));

    // Images smaller than the six resolution levels need (textures from 24 pixels, and less).
    for (UINT side : {1u, 5u, 24u}) {
        // Takes the top left corner of the gradient; the stride stays 96, so rows are skipped over
        // and not packed.
        const Jpeg2000BgrPixels small{g.pixels.data(), 96, side, side};
        const Bytes stream = Encode(small, 1.0f);
        Jpeg2000ArgbImage image;
        ASSERT_TRUE(DecodeJpeg2000Pixels(stream.data(), stream.size(), &image)) << side;
        ASSERT_EQ(image.width, side);
        // Only blue is compared. The decoded rows are packed at side pixels, while the source rows
        // stay 96 bytes apart.
        for (UINT y = 0; y < side; ++y)
            for (UINT x = 0; x < side; ++x)
                ASSERT_EQ(image.pixels[(y * side + x) * 4], g.pixels[y * 96 + x * 3]) << side;
        EXPECT_FALSE(Encode(small, 0.3f).empty()) << side;
    }
}

TEST(Jpeg2000, EncoderRefusals) {
    Gradient g;
    ImageBytes out;
    out.data = reinterpret_cast<BYTE*>(1); // cleared before anything is tried
    out.size = 7;
    // The refusals are a width of zero, then null pixels, then a rate of zero. A failed call
    // leaves nothing to free, so out is used again.
    EXPECT_FALSE(EncodeJpeg2000Pixels({g.pixels.data(), 96, 0, 32}, 1.0f, &out));
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.size, 0u);
    EXPECT_FALSE(EncodeJpeg2000Pixels({nullptr, 96, 32, 32}, 1.0f, &out));
    // A quality of 0 asks for an empty second pass, which no encoder can make.
    EXPECT_FALSE(EncodeJpeg2000Pixels(g.View(), 0.0f, &out));
    EXPECT_EQ(out.data, nullptr);
}

TEST(Jpeg2000, ComponentLayouts) {
    const UINT w = 4, h = 2;
    // Eight samples fill one 4 x 2 plane, counting up from base, so each pixel can be told from
    // its neighbours.
    auto plane = [](OPJ_INT32 base) {
        std::vector<OPJ_INT32> p(8);
        for (int i = 0; i < 8; ++i)
            p[i] = base + i;
        return p;
    };
    // Four components: the fourth is alpha. Pixel bytes are blue, green, red, alpha.
    {
        // The first component is red and the third blue, so 10, 50, 90, 200 comes out as 90, 50,
        // 10, 200.
        const Bytes stream = RawCodeStream(w, h, 4, 8, {plane(10), plane(50), plane(90), plane(200)});
        Jpeg2000ArgbImage image;
        ASSERT_TRUE(DecodeJpeg2000Pixels(stream.data(), stream.size(), &image));
        ASSERT_EQ(image.pixels.size(), 32u);
        EXPECT_EQ(Bytes(image.pixels.begin(), image.pixels.begin() + 8),
                  (Bytes{90, 50, 10, 200, 91, 51, 11, 201}));
    }
    // 12-bit samples keep their top 8 bits.
    {
        // 4088 >> 4 is 255 and 2048 >> 4 is 128. The largest sample, 4088 + 7 = 4095, still fits
        // 12 bits.
        const Bytes stream = RawCodeStream(w, h, 3, 12, {plane(4088), plane(2048), plane(0)});
        Jpeg2000ArgbImage image;
        ASSERT_TRUE(DecodeJpeg2000Pixels(stream.data(), stream.size(), &image));
        EXPECT_EQ(Bytes(image.pixels.begin(), image.pixels.begin() + 4), (Bytes{0, 128, 255, 255}));
    }
    // Fewer than three or more than four components are refused.
    for (UINT components : {1u, 2u, 5u}) {
        std::vector<std::vector<OPJ_INT32>> samples(components, plane(0));
        const Bytes stream = RawCodeStream(w, h, components, 8, samples);
        Jpeg2000ArgbImage image;
        EXPECT_FALSE(DecodeJpeg2000Pixels(stream.data(), stream.size(), &image)) << components;
        UINT width = 0, height = 0;
        EXPECT_TRUE(GetJpeg2000ImageSize(stream.data(), stream.size(), &width, &height)); // a size is a size
        EXPECT_EQ(width, w);
    }
}

TEST(Jpeg2000, DecoderRefusals) {
    Gradient g;
    const Bytes stream = Encode(g.View(), 1.0f);
    Jpeg2000ArgbImage image;
    EXPECT_FALSE(DecodeJpeg2000Pixels(nullptr, 0, &image));
    EXPECT_FALSE(DecodeJpeg2000Pixels(stream.data(), 12, &image)); // inside the SIZ segment
    const Bytes noise(500, 0x5A);
    EXPECT_FALSE(DecodeJpeg2000Pixels(noise.data(), noise.size(), &image));
    // Images larger than the caller allows are refused before anything is decoded.
    EXPECT_FALSE(DecodeJpeg2000Pixels(stream.data(), stream.size(), &image, 32 * 32 - 1));
    EXPECT_TRUE(DecodeJpeg2000Pixels(stream.data(), stream.size(), &image, 32 * 32));
    // Damage anywhere: never a crash, and any image that comes out has the announced size.
    for (size_t cut = 0; cut < stream.size(); cut += 17) {
        Bytes damaged(stream.begin(), stream.begin() + cut);
        if (DecodeJpeg2000Pixels(damaged.data(), damaged.size(), &image)) {
            // The width is widened to size_t first, so the product is not computed in 32 bits.
            EXPECT_EQ(image.pixels.size(), size_t{image.width} * image.height * 4);
        }
        Bytes flipped = stream;
        flipped[cut] ^= 0x10;
        if (DecodeJpeg2000Pixels(flipped.data(), flipped.size(), &image)) {
            EXPECT_EQ(image.pixels.size(), size_t{image.width} * image.height * 4);
        }
    }
}

TEST(Jpeg2000, SizeProbe) {
    // SOC, SIZ of a 300 x 200 image with one component, then COD and the rest.
    auto siz = [](uint16_t length, uint16_t components) {
        Bytes b = {0xFF,
                   0x51,
                   static_cast<BYTE>(length >> 8),
                   static_cast<BYTE>(length),
                   0,
                   0,
                   0,
                   0,
                   0x01,
                   0x2C,
                   0,
                   0,
                   0,
                   0xC8};
        b.resize(b.size() + 24, 0); // offsets and tile sizes
        b.push_back(static_cast<BYTE>(components >> 8));
        b.push_back(static_cast<BYTE>(components));
        for (uint16_t c = 0; c < components; ++c)
            b.insert(b.end(), {7, 1, 1});
        return b;
    };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Bytes soc = {0xFF, 0x4F};
    // The length 6 covers the length field, a two-byte number and the two letters.
    const Bytes com = {0xFF, 0x64, 0, 6, 0, 1, 'h', 'i'};
    const Bytes good = join({soc, siz(41, 1)});
    struct Case {
        const char* what;
        Bytes bytes;
        bool found;
    } cases[] = {
        {"SOC and SIZ", good, true},
        {"a segment before SIZ is stepped over", join({soc, com, siz(41, 1)}), true},
        {"three components", join({soc, siz(47, 3)}), true},
        {"no SOC", siz(41, 1), false},
        {"SIZ cut short", Bytes(good.begin(), good.end() - 1), false},
        {"only SOC", soc, false},
        {"empty", Bytes{}, false},
        {"SOD before SIZ", join({soc, Bytes{0xFF, 0x93}, siz(41, 1)}), false},
        {"length below 2", join({soc, Bytes{0xFF, 0x64, 0, 1}, siz(41, 1)}), false},
        {"segment past the end", join({soc, Bytes{0xFF, 0x64, 0x40, 0}}), false},
        {"not a marker", join({soc, Bytes{0x12, 0x34, 0, 2}, siz(41, 1)}), false},
        {"SIZ length disagrees with its components", join({soc, siz(41, 2)}), false},
        {"SIZ without components", join({soc, siz(38, 0)}), false},
    };
    for (const Case& c : cases) {
        UINT width = 0, height = 0;
        EXPECT_EQ(GetJpeg2000ImageSize(c.bytes.data(), c.bytes.size(), &width, &height), c.found) << c.what;
        // The size is compared only where one is expected; what a refusal leaves in width and
        // height is not checked.
        if (c.found) {
            EXPECT_EQ(width, 300u) << c.what;
            EXPECT_EQ(height, 200u) << c.what;
        }
    }
}
