/*
 * Checks two byte formats that fill a BackgroundDesc: the 172-byte "QVBG" record, which is written
 * and read, and the settings record, which is read. The first group builds a fixture by hand,
 * decodes it, and encodes the result again to compare the bytes, so reader and writer are both
 * held to the same offsets. Damaged variants are then derived from that fixture. The second group
 * covers the mapping of kinds, the scaling of colours and the texture name that may follow the
 * fixed 96 bytes. Refused input must leave the caller's description as it was.
 */
#include "engine/scene/records/background_record.h"

#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = wq5test::ByteBuilder;

// Copies the bytes because offsets such as 98 are not multiples of 4, where reading through a
// float pointer would be misaligned. There is no bounds check, so offset + 4 must lie within the
// record.
float FloatAt(const BYTE* p, size_t offset) {
    float v;
    std::memcpy(&v, p + offset, 4);
    return v;
}

// A record of a cylinder background whose every field has its own value.
std::vector<BYTE> CylinderRecord() {
    Bytes r;
    // The running offsets are: magic 0, size 4, kind 8, four colours of 16 bytes from 12 to 75,
    // texture count 76, four floats from 80, two bytes at 96 and 97, rectangle 98 to 113, two
    // bytes at 114 and 115, four integers from 116 to 131. Inserting a field shifts all that
    // follow it.
    r.Text("QVBG", false).U32(172).U32(4);
    r.Floats({0.1f, 0.2f, 0.3f, 1})
        .Floats({0.4f, 0.5f, 0.6f, 1})
        .Floats({0.7f, 0.8f, 0.9f, 1})
        .Floats({1, 0, 0.5f, 1});
    r.U32(3);                                // texture count
    r.Floats({-0.25f, 1.5f, 0.75f, 2.0f});   // z offset, rotation, angle, picture angle
    r.U8(0).U8(1);                           // stretch, use texture rectangle
    r.Floats({0.125f, 0.875f, 0.25f, 0.5f}); // texture rectangle, unaligned at 98
    r.U8(1).U8(1);                           // texture-matrix mode, overlay picture present
    // Negative values pass through the unsigned writer as two's complement: -7 is stored as
    // 0xFFFFFFF9 and must decode to -7 again.
    r.U32(static_cast<uint32_t>(-7)).U32(9).U32(static_cast<uint32_t>(-300)).U32(12);
    // The fields end at 132, so this adds 40 zero bytes, the same tail the writer is expected to
    // produce.
    r.bytes.resize(172, 0);
    return r.bytes;
}

TEST(BackgroundRecord, DefaultsAsWritten) {
    BackgroundDesc d;
    ASSERT_EQ(InitBackgroundDesc(&d), S_OK);
    BYTE* record = nullptr;
    DWORD size = 0;
    ASSERT_EQ(CreateBackgroundRecord(&d, &record, &size), S_OK);
    ASSERT_EQ(size, 172u);
    // 0xAC is 172, low byte first. memcmp with an explicit length is needed since the expected
    // bytes contain zeros, at which a string comparison would stop.
    EXPECT_EQ(std::memcmp(record, "QVBG\xAC\0\0\0\x01\0\0\0", 12), 0) << "magic, size 172, kind 1";
    EXPECT_EQ(FloatAt(record, 12), 26.0f / 255);
    EXPECT_EQ(FloatAt(record, 60), 60.0f / 255) << "colour D";
    EXPECT_EQ(FloatAt(record, 88), 1.0471976f);
    EXPECT_EQ(record[96], 1) << "stretch";
    EXPECT_EQ(record[97], 0);
    EXPECT_EQ(FloatAt(record, 98), 0.0f);
    EXPECT_EQ(FloatAt(record, 102), 1.0f);
    EXPECT_EQ(FloatAt(record, 106), 0.0f);
    EXPECT_EQ(FloatAt(record, 110), 1.0f);
    EXPECT_EQ(record[115], 0) << "no overlay picture";
    EXPECT_EQ(std::vector<BYTE>(record + 132, record + 172), std::vector<BYTE>(40, 0));
    // The writer hands over an array the caller owns and releases with delete[].
    delete[] record;
}

TEST(BackgroundRecord, FieldsAtTheirOffsetsAndWrittenBackByteForByte) {
    const std::vector<BYTE> fixture = CylinderRecord();
    BackgroundDesc d;
    BackgroundRecordInfo info{};
    ASSERT_EQ(DecodeBackgroundRecord(fixture.data(), 172, &d, &info), S_OK);
    EXPECT_EQ(d.kind, kBackgroundCylinder);
    EXPECT_EQ(d.colorA.g, 0.2f);
    EXPECT_EQ(d.colorC.b, 0.9f);
    EXPECT_EQ(d.colorD.b, 0.5f);
    // The stored count goes to info and not to the description, whose count has to match its
    // textures pointer; that pointer is null after decoding.
    EXPECT_EQ(info.textureCount, 3u);
    EXPECT_EQ(d.textureCount, 0u) << "the record names no textures";
    EXPECT_EQ(d.textures, nullptr);
    EXPECT_EQ(d.zOffset, -0.25f);
    EXPECT_EQ(d.rotation, 1.5f);
    EXPECT_EQ(d.angle, 0.75f);
    EXPECT_EQ(d.pictureAngle, 2.0f);
    EXPECT_EQ(d.stretch, 0);
    EXPECT_EQ(d.useTextureRect, 1);
    EXPECT_EQ(d.textureRect[1], 0.875f);
    EXPECT_EQ(d.textureRect[3], 0.5f);
    EXPECT_EQ(d.textureMatrixMode, 1);
    EXPECT_EQ(info.hasOverlayPicture, 1);
    EXPECT_EQ(d.overlayPicture, nullptr);
    EXPECT_EQ(d.overlayPictureX, -7);
    EXPECT_EQ(d.overlayPictureY, 9);
    EXPECT_EQ(d.pictureOffsetU, -300);
    EXPECT_EQ(d.pictureOffsetV, 12);
    EXPECT_EQ(info.size, 172u);

    // The writer counts what the description holds; with the same counts the bytes come back.
    std::vector<Texture_*> textures(3, nullptr);
    d.textureCount = 3;
    // Three null entries are enough, as the record keeps the number of textures and not the
    // textures themselves.
    d.textures = textures.data();
    int picture = 0;
    // The address of an int serves as a non-null pointer. The writer may test it to set byte 115,
    // but must not dereference it.
    d.overlayPicture = reinterpret_cast<Texture_*>(&picture);
    BYTE* record = nullptr;
    DWORD size = 0;
    ASSERT_EQ(CreateBackgroundRecord(&d, &record, &size), S_OK);
    EXPECT_EQ(std::vector<BYTE>(record, record + size), fixture);
    delete[] record;
}

TEST(BackgroundRecord, WriterArgumentChecks) {
    BackgroundDesc d;
    InitBackgroundDesc(&d);
    BYTE sentinel = 0;
    // Starting from a non-null address makes "left alone" and "set to null" distinguishable in the
    // checks below.
    BYTE* record = &sentinel;
    DWORD size = 0;
    EXPECT_EQ(CreateBackgroundRecord(nullptr, &record, &size), E_INVALIDARG);
    EXPECT_EQ(record, &sentinel) << "untouched without a description";
    EXPECT_EQ(CreateBackgroundRecord(&d, &record, nullptr), E_INVALIDARG);
    EXPECT_EQ(record, nullptr) << "cleared before the size is tested";
    EXPECT_EQ(CreateBackgroundRecord(&d, nullptr, &size), E_INVALIDARG);
    EXPECT_EQ(InitBackgroundDesc(nullptr), E_INVALIDARG);
}

TEST(BackgroundRecord, DamagedRecordsAreRefused) {
    const std::vector<BYTE> good = CylinderRecord();
    // Here size is the real number of bytes and sizeField the number the record claims. Copying
    // stops at the 172 bytes of the fixture, so with(200, 200) is the fixture plus 28 zeros. The
    // size field is patched only if all of its bytes exist, which keeps the 6-byte case within its
    // vector.
    auto with = [&](size_t size, uint32_t sizeField, char magic3 = 'G') {
        std::vector<BYTE> r(good.begin(), good.begin() + static_cast<ptrdiff_t>(std::min(size, good.size())));
        r.resize(size, 0);
        if (size >= 8) wq5test::SetU32(r, 4, sizeField);
        if (size >= 4) r[3] = static_cast<BYTE>(magic3);
        return r;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> data;
    };
    const Case cases[] = {
        {"other magic", with(172, 172, 'X')},
        {"header cut off", with(6, 172)},
        {"record cut off", with(171, 172)},
        {"size field below the record", with(172, 171)},
        {"size field beyond the data", with(172, 173)},
        {"size field huge", with(172, 0xFFFFFFFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackgroundDesc d{};
        // A value the decoder would not produce from the fixture, whose kind is 4, so a write
        // before the checks have passed shows up.
        d.kind = 77;
        BackgroundRecordInfo info{};
        EXPECT_EQ(DecodeBackgroundRecord(c.data.data(), static_cast<DWORD>(c.data.size()), &d, &info),
                  E_FAIL);
        EXPECT_EQ(d.kind, 77) << "the description is left alone";
    }
    // A longer record of a later writer is taken by its size field.
    std::vector<BYTE> longer = with(200, 200);
    BackgroundDesc d{};
    BackgroundRecordInfo info{};
    ASSERT_EQ(DecodeBackgroundRecord(longer.data(), 200, &d, &info), S_OK);
    // The full length is reported, not the 172 bytes understood, so a caller can step over the
    // whole record.
    EXPECT_EQ(info.size, 200u);
    EXPECT_EQ(DecodeBackgroundRecord(nullptr, 172, &d, &info), E_INVALIDARG);
}

// ---------------------------------------------------------------------------------------------
// The settings record (type 279)

std::vector<BYTE> SettingsRecord(int32_t kind, size_t size = 96) {
    Bytes r;
    r.U32(static_cast<uint32_t>(kind));
    r.Floats({255, 128, 0});      // 4: colour A
    r.Floats({0.1f, 0.2f, 0.3f}); // 16: colour B
    r.Floats({0.5f, 0.5f, 0.5f}); // 28: colour A of the gradient
    r.Floats({2, 4, 1});          // 40: colour D
    r.Floats({0, 0, 0.25f});      // 52: colour C
    r.F32(0.5f);                  // 64: picture angle
    r.F32(0);
    r.F32(-3); // 72: z offset
    // The fields above take 76 bytes: the kind, five colours of 12 bytes and three floats. The
    // default size pads them with 20 zeros, which leaves the texture flag at offset 92 clear; size
    // 95 gives a record one byte too short.
    r.bytes.resize(size, 0);
    return r.bytes;
}

TEST(BackgroundSettingsRecord, ColoursBroughtIntoRangeAndKindMoved) {
    const std::vector<BYTE> record = SettingsRecord(0);
    BackgroundDesc d{};
    // The old content must be gone afterwards, although this record has its name flag clear.
    std::string name = "stale";
    ASSERT_EQ(ReadBackgroundSettingsRecord(record.data(), 96, &d, &name), S_OK);
    EXPECT_EQ(d.kind, kBackgroundSettingsColor);
    // Colour A is (255, 128, 0). Its largest component exceeds 1, so all three are divided by it:
    // 128 / 255 = 0.50196.
    EXPECT_EQ(d.colorA.r, 1.0f);
    EXPECT_NEAR(d.colorA.g, 0.50196f, 1e-5);
    EXPECT_EQ(d.colorA.b, 0.0f);
    EXPECT_EQ(d.colorA.a, 1.0f);
    EXPECT_EQ(d.colorB.b, 0.3f) << "within range: unchanged";
    EXPECT_EQ(d.colorC.b, 0.25f);
    // Colour D (2, 4, 1) is divided by 4, giving 0.5 for red. Clamping each component on its own
    // would give 1 and lose the hue.
    EXPECT_EQ(d.colorD.r, 0.5f);
    EXPECT_EQ(d.colorD.g, 1.0f);
    EXPECT_EQ(d.pictureAngle, 0.5f);
    EXPECT_EQ(d.zOffset, -3.0f);
    EXPECT_EQ(d.textureMatrixMode, 0);
    EXPECT_EQ(d.stretch, 1) << "the other fields keep their defaults";
    EXPECT_EQ(d.textureCount, 0u);
    EXPECT_TRUE(name.empty());

    // The temporary vector lives until the whole call expression ends, so its data pointer stays
    // valid for the read. A null name is allowed for callers that do not want it.
    ASSERT_EQ(ReadBackgroundSettingsRecord(SettingsRecord(1).data(), 96, &d, nullptr), S_OK);
    EXPECT_EQ(d.kind, kBackgroundSettingsGradient);
    EXPECT_EQ(d.colorA.r, 0.5f) << "the gradient's zenith colour comes from offset 28";

    ASSERT_EQ(ReadBackgroundSettingsRecord(SettingsRecord(4).data(), 96, &d, nullptr), S_OK);
    EXPECT_EQ(d.kind, kBackgroundPictureOffset);
    // Kind 4 switches this mode on; the kind 0 record above left it at 0.
    EXPECT_EQ(d.textureMatrixMode, 1);
}

TEST(BackgroundSettingsRecord, TextureNameStaysInsideTheRecord) {
    struct Case {
        const char* what;
        std::string tail; // the bytes from offset 96 on
        uint32_t flag;
        std::string name;
    };
    // The first tail is built with its length, 7 + 1 + 4 = 12, because a plain literal would end
    // at the inner zero and drop the junk that must not reach the name.
    const Case cases[] = {
        {"terminated", std::string("sky.png\0junk", 12), 1, "sky.png"},
        {"ends with the record", "sky.jpg", 1, "sky.jpg"},
        {"empty", std::string(1, '\0'), 1, ""},
        {"nothing after the fields", "", 1, ""},
        {"flag clear", "sky.png", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> record = SettingsRecord(3);
        wq5test::SetU32(record, 92, c.flag);
        // The second case has no terminator: the record ends at 96 + 7 = 103 bytes, and the reader
        // has to stop there. With an empty tail the flag promises a name but no byte follows,
        // which is still a success with an empty name.
        record.insert(record.end(), c.tail.begin(), c.tail.end());
        BackgroundDesc d{};
        std::string name;
        ASSERT_EQ(ReadBackgroundSettingsRecord(record.data(), static_cast<DWORD>(record.size()), &d, &name),
                  S_OK);
        EXPECT_EQ(name, c.name);
    }
}

TEST(BackgroundSettingsRecord, ShortRecordsAreRefused) {
    // One byte below the fixed part is already too little, even though the 76 bytes of actual
    // fields are all there.
    const std::vector<BYTE> record = SettingsRecord(1, 95);
    BackgroundDesc d{};
    d.kind = 9;
    EXPECT_EQ(ReadBackgroundSettingsRecord(record.data(), 95, &d, nullptr), E_FAIL);
    EXPECT_EQ(d.kind, 9);
    // Null arguments give E_FAIL here, unlike DecodeBackgroundRecord, which answers E_INVALIDARG
    // for null data.
    EXPECT_EQ(ReadBackgroundSettingsRecord(nullptr, 96, &d, nullptr), E_FAIL);
    EXPECT_EQ(ReadBackgroundSettingsRecord(SettingsRecord(1).data(), 96, nullptr, nullptr), E_FAIL);
}

} // namespace
