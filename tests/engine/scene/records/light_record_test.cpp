/*
 * Checks the "QVLG" light record in both directions and the reader of light blocks, which turns
 * each entry into a pair of directional lights. One hand-built record of 153 bytes is the source
 * for the round trip and, cut, extended or patched, for the older, longer and damaged variants.
 * Decoding starts from default values, and those remain when the magic is absent or the record is
 * refused. The block tests follow colours through their scaling and check that the announced entry
 * count is compared with the real size before anything is appended.
 */
#include "engine/scene/records/light_record.h"

#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = wq5test::ByteBuilder;

// A 153-byte record whose every field has its own value.
Bytes FullRecord() {
    // The light itself ends at offset 112, the four flag bytes at 116, the preset at 120, the two
    // flare types at 128 and the five floats at 148. The single byte there puts the last float at
    // the unaligned offset 149. The shorter lengths tested below cut the record between these
    // fields.
    Bytes r;
    r.Text("QVLG", false).U32(153);
    r.U32(2);                                      // spot light
    r.Floats({0.1f, 0.2f, 0.3f, 0.4f});            // diffuse
    r.Floats({0.5f, 0.6f, 0.7f, 0.8f});            // specular
    r.Floats({0.9f, 0.25f, 0.125f, 0.75f});        // ambient
    r.Floats({1, 2, 3}).Floats({0, 0, -1});        // position, direction
    r.Floats({40, 2, 1, 0.5f, 0.25f, 0.3f, 0.9f}); // range, falloff, attenuation, theta, phi
    r.U8(1).U8(0).U8(1).U8(1);                     // use diffuse, specular, ambient; soft edge
    r.U32(3).U32(4).U32(3);                        // preset, flare, lens flare
    r.Floats({2.5f, 12, 1.5f, 0.25f, 0.75f});      // sizes, colour scale, intensity, flare alpha
    r.U8(1);                                       // auxFlag 0
    // The file keeps one minus the value, so 0.75 here decodes to 0.25. The flag byte before it is
    // inverted as well.
    r.F32(0.75f);                                  // auxValue 0.25
    return r;
}

// Returns the description even when decoding fails, so callers can inspect what was left in it. It
// starts zeroed, which means any default found there was put in by the decoder.
LightDesc Decoded(const std::vector<BYTE>& data, HRESULT expected = S_OK, DWORD* used = nullptr) {
    LightDesc desc{};
    EXPECT_EQ(DecodeLightRecord(data.data(), static_cast<DWORD>(data.size()), &desc, used), expected);
    return desc;
}

TEST(LightRecord, FieldsAtTheirOffsetsAndWrittenBackByteForByte) {
    const std::vector<BYTE> fixture = FullRecord().bytes;
    ASSERT_EQ(fixture.size(), 153u);
    DWORD used = 0;
    const LightDesc d = Decoded(fixture, S_OK, &used);
    EXPECT_EQ(used, 153u);
    EXPECT_EQ(d.light.Type, D3DLIGHT_SPOT);
    EXPECT_EQ(d.light.Diffuse.g, 0.2f);
    EXPECT_EQ(d.light.Specular.a, 0.8f);
    EXPECT_EQ(d.light.Ambient.b, 0.125f);
    EXPECT_EQ(d.light.Position.z, 3.0f);
    EXPECT_EQ(d.light.Direction.z, -1.0f);
    EXPECT_EQ(d.light.Range, 40.0f);
    EXPECT_EQ(d.light.Attenuation2, 0.25f);
    EXPECT_EQ(d.light.Phi, 0.9f);
    EXPECT_EQ(d.useDiffuse, 1);
    EXPECT_EQ(d.useSpecular, 0);
    EXPECT_EQ(d.spotSoftEdge, 1);
    EXPECT_EQ(d.attenuationPreset, 3);
    EXPECT_EQ(d.flareType, 4);
    EXPECT_EQ(d.lensFlareType, 3);
    EXPECT_EQ(d.flareSize, 2.5f);
    EXPECT_EQ(d.lensFlareSize, 12.0f);
    EXPECT_EQ(d.colorScale, 1.5f);
    EXPECT_EQ(d.lensFlareIntensity, 0.25f);
    EXPECT_EQ(d.flareAlpha, 0.75f);
    EXPECT_EQ(d.auxFlag, 0) << "byte 148 is 1 when the flag is 0";
    EXPECT_EQ(d.auxValue, 0.25f) << "stored as 1 - value";

    BYTE* buffer = nullptr;
    DWORD size = 0;
    ASSERT_EQ(EncodeLightRecord(&d, &buffer, &size), S_OK);
    // Comparing whole vectors checks the size and the bytes together, including the inverted flag
    // and the complemented last float.
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), fixture);
    // The buffer belongs to the caller and is released through its address, so that the pointer
    // can be set to null as well.
    EXPECT_EQ(FreeBuffer(&buffer), S_OK);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(FreeBuffer(nullptr), E_INVALIDARG);
}

TEST(LightRecord, DefaultsOfTheDescriptionAndItsRecord) {
    LightDesc d;
    ASSERT_EQ(InitLightDesc(&d), S_OK);
    EXPECT_EQ(InitLightDesc(nullptr), E_INVALIDARG);
    EXPECT_EQ(d.light.Type, D3DLIGHT_POINT);
    EXPECT_EQ(d.light.Specular.r, 0.6f);
    EXPECT_EQ(d.light.Ambient.g, 0.2f);
    EXPECT_EQ(d.light.Direction.z, -1.0f);
    EXPECT_EQ(d.light.Range, 50.0f);
    EXPECT_EQ(d.light.Attenuation1, 1.0f);
    EXPECT_FLOAT_EQ(d.light.Theta, 0.6283185f);
    EXPECT_FLOAT_EQ(d.light.Phi, 1.5707964f);
    EXPECT_EQ(d.attenuationPreset, 4);
    EXPECT_EQ(d.flareType, kNoFlare);
    EXPECT_EQ(d.lensFlareType, kNoLensFlare);
    EXPECT_EQ(d.lensFlareSize, 30.0f);
    EXPECT_EQ(d.auxFlag, 1);

    // The written defaults: flag byte 0 and 1 - 1.0 at the end.
    BYTE* buffer = nullptr;
    DWORD size = 0;
    ASSERT_EQ(EncodeLightRecord(&d, &buffer, &size), S_OK);
    ASSERT_EQ(size, 153u);
    // 0x99 is 153, the record length stored low byte first.
    EXPECT_EQ(std::memcmp(buffer, "QVLG\x99\0\0\0", 8), 0);
    EXPECT_EQ(buffer[148], 0);
    // Starts at 1 so that the 0 expected below can only come from the buffer.
    float aux = 1;
    std::memcpy(&aux, buffer + 149, 4);
    EXPECT_EQ(aux, 0.0f);
    FreeBuffer(&buffer);
    EXPECT_EQ(EncodeLightRecord(nullptr, &buffer, &size), E_INVALIDARG);
}

TEST(LightRecord, ShorterRecordsOfOlderFilesReadWhatTheyHold) {
    struct Case {
        uint32_t length;
        int32_t attenuationPreset;
        float colorScale;
    };
    // 112: the light alone; 120: flags and preset; 140: up to the colour scale.
    for (const Case& c : {Case{112, 0, 0.0f}, Case{120, 3, 0.0f}, Case{140, 3, 1.5f}}) {
        SCOPED_TRACE(c.length);
        std::vector<BYTE> record = FullRecord().bytes;
        record.resize(c.length);
        // Patching the low byte is enough, since all lengths used are below 256 and the upper
        // three bytes are already zero.
        record[4] = static_cast<BYTE>(c.length);
        DWORD used = 0;
        const LightDesc d = Decoded(record, S_OK, &used);
        EXPECT_EQ(used, c.length);
        EXPECT_EQ(d.light.Type, D3DLIGHT_SPOT);
        EXPECT_EQ(d.light.Phi, 0.9f);
        // Fields beyond the end read as zero and not as the defaults of InitLightDesc: the
        // 112-byte record gives preset 0, where the default is 4.
        EXPECT_EQ(d.attenuationPreset, c.attenuationPreset);
        EXPECT_EQ(d.colorScale, c.colorScale);
        // The intensity starts at offset 140, so it is missing in all three cases. Its zero is
        // replaced by 0.5, and the flare alpha is treated the same way.
        EXPECT_EQ(d.lensFlareIntensity, 0.5f) << "0 is read as 0.5";
        EXPECT_EQ(d.flareAlpha, 0.5f);
        // Missing bytes go through the same inversion as stored ones: flag byte 0 becomes 1, and 1
        // - 0 gives an auxiliary value of 1.0.
        EXPECT_EQ(d.auxFlag, 1);
        EXPECT_EQ(d.auxValue, 1.0f);
        if (c.length == kLightRecordLightOnlySize) {
            EXPECT_EQ(d.useDiffuse, 0);
            EXPECT_EQ(d.flareType, 0);
            EXPECT_EQ(d.lensFlareSize, 0.0f);
        }
    }
}

TEST(LightRecord, LongerRecordsAreSkippedWhole) {
    std::vector<BYTE> record = FullRecord().bytes;
    record.resize(200, 0xAB);
    record[4] = 200;
    DWORD used = 0;
    const LightDesc d = Decoded(record, S_OK, &used);
    // The consumed size is the announced 200, not the 153 bytes understood; otherwise a caller
    // reading on would land in the 0xAB filler.
    EXPECT_EQ(used, 200u);
    EXPECT_EQ(d.flareAlpha, 0.75f);
}

TEST(LightRecord, DamagedRecordsAreRefusedWithoutReadingPastTheirData) {
    const std::vector<BYTE> full = FullRecord().bytes;
    // The first parameter is the length the record claims, the second the bytes really there.
    // Below 8 bytes the claim is not written, as the field would not fit, so the length argument
    // has no effect in the first two cases.
    auto withLength = [&](uint32_t length, size_t size) {
        std::vector<BYTE> r(full.begin(), full.begin() + static_cast<ptrdiff_t>(std::min(size, full.size())));
        r.resize(size);
        if (size >= 8) wq5test::SetU32(r, 4, length);
        return r;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> data;
    };
    const Case cases[] = {
        {"magic alone", withLength(0, 4)},
        {"length cut off", withLength(0, 6)},
        {"length shorter than the header", withLength(7, 153)},
        {"length zero", withLength(0, 153)},
        {"length beyond the data", withLength(153, 152)},
        {"light-only length beyond the data", withLength(112, 60)},
        {"huge length", withLength(0xFFFFFFFF, 153)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On failure the consumed size must stay unwritten, which the value 77 makes visible.
        DWORD used = 77;
        const LightDesc d = Decoded(c.data, E_FAIL, &used);
        EXPECT_EQ(used, 77u);
        // A refused light record leaves the description filled with defaults, because the decoder
        // sets them before it checks the length. DecodeBackgroundRecord, by contrast, leaves its
        // description alone.
        EXPECT_EQ(d.light.Type, D3DLIGHT_POINT) << "the defaults stay";
        EXPECT_EQ(d.attenuationPreset, 4);
    }
}

TEST(LightRecord, DataWithoutTheMagicGiveTheDefaults) {
    for (const std::vector<BYTE>& data :
         {std::vector<BYTE>{'Q', 'V'}, std::vector<BYTE>{}, FullRecord().bytes}) {
        std::vector<BYTE> bytes = data;
        // Only the full record is long enough for this, and it loses its magic here. The two-byte
        // input is a correct but incomplete magic and counts as absent too.
        if (bytes.size() > 3) bytes[3] = 'X';
        DWORD used = 5;
        LightDesc d{};
        // An empty vector may return a null data pointer, which the decoder answers with
        // E_INVALIDARG. A real address with length 0 tests the empty input instead.
        const BYTE empty = 0;
        EXPECT_EQ(DecodeLightRecord(bytes.empty() ? &empty : bytes.data(), static_cast<DWORD>(bytes.size()),
                                    &d, &used),
                  S_OK);
        // Success without a magic consumes nothing and does not write the size, so a caller has to
        // initialise it before the call.
        EXPECT_EQ(used, 5u);
        EXPECT_EQ(d.light.Type, D3DLIGHT_POINT);
        EXPECT_EQ(d.light.Range, 50.0f);
    }
    LightDesc d;
    EXPECT_EQ(DecodeLightRecord(nullptr, 0, &d, nullptr), E_INVALIDARG);
    EXPECT_EQ(DecodeLightRecord(FullRecord().bytes.data(), 153, nullptr, nullptr), E_INVALIDARG);
}

TEST(LightRecord, TypesOutsideTheEnumerationReadAsNoLight) {
    std::vector<BYTE> record = FullRecord().bytes;
    // Byte 11 is the top byte of the type at offset 8, so the spot light's 2 becomes 0x80000002,
    // far outside the enumeration.
    record[11] = 0x80;
    EXPECT_EQ(static_cast<int>(Decoded(record).light.Type), 0);
}

// ---------------------------------------------------------------------------------------------
// Light block

Bytes BlockEntry(std::initializer_list<float> a, std::initializer_list<float> d1,
                 std::initializer_list<float> b, std::initializer_list<float> d2,
                 std::initializer_list<float> c) {
    // Five triples of 12 bytes make a 60-byte entry. The first light takes its ambient from a, its
    // direction from d1 and its diffuse and specular from b; the second takes its direction from
    // d2 and its colour from c.
    Bytes e;
    e.Floats(a).Floats(d1).Floats(b).Floats(d2).Floats(c);
    return e;
}

std::vector<BYTE> Block(std::vector<Bytes> entries, const float* ambient) {
    Bytes block;
    // The count comes first and the ambient level last. With a null ambient the block simply ends
    // after its entries, which the reader accepts.
    block.U32(static_cast<uint32_t>(entries.size()));
    for (const Bytes& e : entries)
        block.bytes.insert(block.bytes.end(), e.bytes.begin(), e.bytes.end());
    if (ambient) block.F32(*ambient);
    return block.bytes;
}

TEST(LightBlock, TwoDirectionalLightsPerEntry) {
    const float ambient = 0.3f;
    const std::vector<BYTE> block =
        Block({BlockEntry({0, 0, 0}, {1, 2, 3}, {2, 1, 0}, {4, 5, 6}, {0.5f, 0.25f, 0}),
               BlockEntry({0.5f, 0.5f, 4}, {0, 0, 1}, {1, 1, 1}, {0, 1, 0}, {3, 6, 1.5f})},
              &ambient);
    ASSERT_EQ(block.size(), 4u + 2 * 60 + 4);
    std::vector<LightBlockPair> pairs;
    float level = 0;
    ASSERT_EQ(ReadLightBlock(block.data(), static_cast<DWORD>(block.size()), &pairs, &level), S_OK);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(level, 0.3f);

    const LightDesc& first = pairs[0].first;
    EXPECT_EQ(first.light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(first.light.Diffuse.r, 1.0f) << "colour B (2, 1, 0) over its largest component";
    EXPECT_EQ(first.light.Diffuse.g, 0.5f);
    EXPECT_EQ(first.light.Specular.g, 0.5f);
    EXPECT_EQ(first.light.Diffuse.a, 1.0f);
    // The divisor is kept as the scale, so the original brightness can be recovered: 0.5 * 2 gives
    // back the stored green of 1.
    EXPECT_EQ(first.colorScale, 2.0f);
    EXPECT_EQ(first.light.Direction.x, -1.0f) << "x and y turn, z stays";
    EXPECT_EQ(first.light.Direction.y, -2.0f);
    EXPECT_EQ(first.light.Direction.z, 3.0f);
    EXPECT_EQ(first.useAmbient, 1);
    EXPECT_EQ(first.auxFlag, 1);

    const LightDesc& second = pairs[0].second;
    EXPECT_EQ(second.light.Diffuse.r, 0.5f) << "colour C stays below 1";
    // The largest component of (0.5, 0.25, 0) is below 1, so the colour is not brightened and the
    // scale stays 1.
    EXPECT_EQ(second.colorScale, 1.0f);
    EXPECT_EQ(second.light.Ambient.r, 0.2f) << "the default ambient";
    EXPECT_EQ(second.light.Direction.x, -4.0f);
    EXPECT_EQ(second.useAmbient, 0);
    EXPECT_EQ(second.auxFlag, 0);

    // The second entry: the ambient colour A counts for the scale; its first light has no flag.
    const LightDesc& third = pairs[1].first;
    // Colours A (0.5, 0.5, 4) and B (1, 1, 1) share one divisor, their joint maximum 4. Ambient
    // red becomes 0.5 / 4 = 0.125 and diffuse red 1 / 4 = 0.25.
    EXPECT_EQ(third.colorScale, 4.0f);
    EXPECT_EQ(third.light.Ambient.b, 1.0f);
    EXPECT_EQ(third.light.Ambient.r, 0.125f);
    EXPECT_EQ(third.light.Diffuse.r, 0.25f);
    EXPECT_EQ(third.auxFlag, 0) << "entry 1";
    // Colour C (3, 6, 1.5) is scaled independently of the first light: its maximum is 6, so blue
    // becomes 1.5 / 6 = 0.25.
    EXPECT_EQ(pairs[1].second.colorScale, 6.0f);
    EXPECT_EQ(pairs[1].second.light.Diffuse.b, 0.25f);
}

TEST(LightBlock, AmbientLevelDefaultsWhenTheBlockEndsAfterItsEntries) {
    const std::vector<BYTE> block =
        Block({BlockEntry({0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 1}, {1, 1, 1})}, nullptr);
    std::vector<LightBlockPair> pairs;
    // Starts at 0 so that the 0.8 below has to be written by the reader.
    float level = 0;
    ASSERT_EQ(ReadLightBlock(block.data(), static_cast<DWORD>(block.size()), &pairs, &level), S_OK);
    EXPECT_EQ(level, 0.8f);
    // The level pointer is optional. The vector is deliberately not cleared between the calls, so
    // the second pair shows that earlier content is kept.
    EXPECT_EQ(ReadLightBlock(block.data(), static_cast<DWORD>(block.size()), &pairs, nullptr), S_OK);
    EXPECT_EQ(pairs.size(), 2u) << "pairs are appended";
}

TEST(LightBlock, ShortBlocksAreRefused) {
    std::vector<BYTE> block =
        Block({BlockEntry({0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 1}, {1, 1, 1})}, nullptr);
    struct Case {
        const char* what;
        uint32_t count;
        size_t size;
    };
    // One entry needs 4 + 60 = 64 bytes, so 63 is one short. The count 0x4444445 times 60 is 2^32
    // + 44; in 32 bits that would wrap to 44 and seem to fit into 64 bytes, so the size check must
    // not be done with a wrapping product.
    for (const Case& c :
         {Case{"count cut off", 1, 3}, Case{"entry cut off", 1, 63}, Case{"two entries announced", 2, 64},
          Case{"a count whose bytes overflow 32 bits", 0x4444445, 64},
          Case{"the largest count", 0xFFFFFFFF, 64}}) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> data(block.begin(), block.begin() + static_cast<ptrdiff_t>(c.size));
        if (c.size >= 4) wq5test::SetU32(data, 0, c.count);
        std::vector<LightBlockPair> pairs;
        EXPECT_EQ(ReadLightBlock(data.data(), static_cast<DWORD>(data.size()), &pairs, nullptr), E_FAIL);
        // The whole size is judged before the first pair is appended, so a refused block adds
        // nothing, even when its first entry is complete.
        EXPECT_TRUE(pairs.empty());
    }
    std::vector<LightBlockPair> pairs;
    EXPECT_EQ(ReadLightBlock(nullptr, 4, &pairs, nullptr), E_INVALIDARG);
    EXPECT_EQ(ReadLightBlock(block.data(), 64, nullptr, nullptr), E_INVALIDARG);
}

} // namespace
