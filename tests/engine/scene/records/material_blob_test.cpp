/*
 * Pins down the byte format of a single material blob in versions 1 to 3, along with the helpers
 * that compare, copy and free records, convert colours and wrap texture coordinates. Start, Layer
 * and Sized assemble blobs by hand; Sized comes last because the size field depends on all that
 * was appended. Decode turns such bytes into an owned record, while FullRecord supplies a richly
 * filled record for the tests that encode, damage or compare. Records own their names, so those
 * built on the stack end with ClearMaterialRecord and decoded ones are freed through RecordPtr.
 */
#include "engine/scene/records/material_blob.h"

#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = wq5test::ByteBuilder;

// The blob with its final size written into the size field at offset 4.
std::vector<BYTE> Sized(Bytes& b) {
    // Start leaves a zero in this field. Bytes added after this call are not counted, which the
    // test with trailing bytes uses on purpose.
    return b.SetU32(4, static_cast<uint32_t>(b.Size())).bytes;
}

// The common start of every version: version, size placeholder, colours, power, strengths.
Bytes Start(uint32_t version) {
    // These parts take 8 + 16 + 12 = 36 bytes, so the flags begin at 36 in each version. Version 1
    // has a u16 there and its header ends at 38; version 2 has a u32 plus the transparency and
    // ends at 44; version 3 goes on to 96.
    Bytes out;
    out.U32(version).U32(0);
    out.U32(0xFF336699);              // ambient
    out.U32(0x80FF0000);              // diffuse
    out.U32(0x00000000);              // specular
    out.U32(0xFFFFFFFF);              // emissive
    out.F32(12.5f).F32(0.25f).F32(2); // power, reflection, bump
    return out;
}

// One 55-byte layer.
void Layer(Bytes& out, float m11, float m41, BYTE u, BYTE v, uint32_t border, BYTE bits, int32_t effect,
           float speed, BYTE pingPong) {
    // Six of the sixteen matrix elements: m11 lands in _11, the fixed 1 in _22 and m41 in _41. The
    // elements not stored here come from the identity or from the version 3 header. The sizes add
    // up as 24 + 2 + 4 + 1 + 4 + 12 + 3 + 4 + 1 = 55.
    out.F32(m11).F32(0).F32(0).F32(1).F32(m41).F32(0);
    out.U8(u).U8(v).U32(border).U8(bits).U32(static_cast<uint32_t>(effect));
    out.F32(0.5f).F32(0.25f).F32(4);
    out.U8(1).U8(2).U8(3);
    out.F32(speed).U8(pingPong);
}

struct Freer {
    // FreeMaterialRecord takes the address of a pointer and nulls it; here that is the parameter,
    // a local copy.
    void operator()(MaterialRecord* r) const { FreeMaterialRecord(&r); }
};
using RecordPtr = std::unique_ptr<MaterialRecord, Freer>;

RecordPtr Decode(const std::vector<BYTE>& blob, const char* const* table = nullptr, DWORD count = 0,
                 DWORD* used = nullptr) {
    MaterialRecord* r = nullptr;
    DWORD u = 0;
    const bool ok = DecodeMaterialBlob(blob.data(), static_cast<DWORD>(blob.size()), &r, table, count, &u);
    // A refusal must leave no record behind and a success must deliver one, so this runs for each
    // blob decoded through the helper.
    EXPECT_EQ(ok, r != nullptr);
    if (used) *used = u;
    return RecordPtr(r);
}

bool IsIdentityLayer(const TextureLayer& l, int32_t mode) {
    // Compares the whole layer, matrix included. Layers that a blob does not carry are expected to
    // equal the identity with mode 1.
    const TextureLayer expected = IdentityTextureLayer(mode);
    return TextureLayersEqual(l, expected);
}

TEST(MaterialBlob, Version1HeaderOnly) {
    Bytes b = Start(1);
    b.U16(0);
    const std::vector<BYTE> blob = Sized(b);
    ASSERT_EQ(blob.size(), 38u);
    DWORD used = 0;
    RecordPtr r = Decode(blob, nullptr, 0, &used);
    ASSERT_TRUE(r);
    EXPECT_EQ(used, 38u);
    // Version 1 stores no transparency, so 0.5 is the reader's default.
    EXPECT_FLOAT_EQ(r->transparency, 0.5f);
    // 0xFF336699 splits into alpha FF, red 33, green 66 and blue 99, and each byte is divided by
    // 255.
    EXPECT_FLOAT_EQ(r->ambient.r, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(r->ambient.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(r->ambient.b, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(r->ambient.a, 1.0f);
    EXPECT_FLOAT_EQ(r->diffuse.a, 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(r->diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(r->power, 12.5f);
    EXPECT_FLOAT_EQ(r->reflectionStrength, 0.25f);
    EXPECT_FLOAT_EQ(r->bumpStrength, 2.0f);
    EXPECT_EQ(r->alphaMode, 0);
    EXPECT_EQ(r->extraValue, 0);
    for (const TextureLayer& l : r->layers)
        EXPECT_TRUE(IsIdentityLayer(l, 1));
    EXPECT_EQ(r->name, nullptr);
}

TEST(MaterialBlob, Version1FlagsNamesAndSeventeenSettings) {
    Bytes b = Start(1);
    // A 16-bit flag word: alpha test, settings block, colour layer, name, colour texture name.
    b.U16(kMaterialAlphaTest | kMaterialSettingsBlock | kMaterialLayer0 | kBlobHasName |
          kBlobHasColorTexture);
    // Without the string index flag, names are zero-terminated texts in place. The order of the
    // parts is fixed: name, texture names, settings, layers.
    b.Text("Wood").Text("maps\\wood.png");
    for (int i = 0; i < 21; ++i)
        b.U8(static_cast<BYTE>(i == 0 ? 0xFF : i)); // -1, 1, 2, ... 20
    // 21 values and 3 padding bytes form a block of 24. Version 1 keeps 17 of the values but must
    // step over all 24 bytes, or the layer would be read from the wrong place.
    b.Zeros(3);
    // The bits 0x3 switch on both the effect and the point filter.
    Layer(b, 2.0f, 0.5f, 3, 2, 0x11223344, 0x3, 1, 1.5f, 1);
    RecordPtr r = Decode(Sized(b));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->alphaTest, 1);
    EXPECT_STREQ(r->name, "Wood");
    EXPECT_STREQ(r->colorTextureName, "maps\\wood.png");
    EXPECT_EQ(r->hasSettingsBlock, 1);
    EXPECT_EQ(r->settings[0], -1);
    EXPECT_EQ(r->settings[16], 16);
    EXPECT_EQ(r->settings[17], 0) << "version 1 carries 17 values";
    EXPECT_EQ(r->settingsExtra, 0);
    ASSERT_EQ(r->hasLayer[0], 1);
    const TextureLayer& l = r->layers[0];
    EXPECT_EQ(l.matrix._11, 2.0f);
    EXPECT_EQ(l.matrix._22, 1.0f);
    EXPECT_EQ(l.matrix._41, 0.5f);
    EXPECT_EQ(l.matrix._33, 1.0f);
    EXPECT_EQ(l.matrix._44, 1.0f);
    EXPECT_EQ(l.addressU, 3);
    EXPECT_EQ(l.addressV, 2);
    EXPECT_EQ(l.borderColor, 0x11223344u);
    EXPECT_EQ(l.effectOn, 1);
    EXPECT_EQ(l.pointFilter, 1);
    EXPECT_EQ(l.effectIndex, 1);
    EXPECT_EQ(l.effectParams[2], 4.0f);
    EXPECT_EQ(l.effectBytes[2], 3);
    EXPECT_EQ(l.effectSpeed, 1.5f);
    EXPECT_EQ(l.pingPong, 1);
}

TEST(MaterialBlob, Version2TransparencyAndWideFlags) {
    Bytes b = Start(2);
    b.U32(kMaterialTransparency | kMaterialLayered | kBlobReflectionOnly | kBlobExtraFlag |
          kBlobHasReflectionTexture);
    // Differs from the default 0.5, so the check shows that the value was read from the blob.
    b.F32(0.75f);
    b.Text("sky.jpg");
    RecordPtr r = Decode(Sized(b));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->transparencyOn, 1);
    EXPECT_FLOAT_EQ(r->transparency, 0.75f);
    EXPECT_EQ(r->layered, 1);
    EXPECT_EQ(r->reflectionOnly, 1);
    EXPECT_EQ(r->extraFlag, 1);
    EXPECT_STREQ(r->reflectionTextureName, "sky.jpg");
    EXPECT_EQ(r->colorTextureName, nullptr);
}

// A version 3 blob with every part: projected header values, string-table indices, settings,
// layers 0 and 3, a clamped alpha mode and a negative effect index.
std::vector<BYTE> Version3Fixture(bool projectedLayer0) {
    Bytes b = Start(3);
    // With kBlobStringIndices, the texture and model names become u16 positions in a table. The
    // material's own name stays a text in place.
    b.U32(kMaterialSettingsBlock | kMaterialLayer0 | kMaterialLayer3 | kBlobHasName | kBlobHasColorTexture |
          kBlobHasBumpTexture | kBlobHasAttachedModel | kBlobStringIndices);
    b.F32(0.3f);                                   // transparency
    // The offset where the name starts: 36 bytes from Start, 12 for flags, transparency and this
    // field, then 4 + 24 + 4 + 16 = 48 bytes of fixed values.
    b.U32(96);                                     // variable part
    b.U8(projectedLayer0 ? 1 : 0).U8(7).U16(0);    // projected byte, alpha mode 7
    // These header slots hold matrix elements that a 55-byte layer has no room for. Running from 1
    // to 10 over both loops, the values expose a swapped slot.
    for (float v : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f}) // _31 _32 _14 _24 _34 _44
        b.F32(v);
    b.U32(static_cast<uint32_t>(-42));    // extra value
    for (float v : {7.f, 8.f, 9.f, 10.f}) // layer 3: _13 _23 _33 _43
        b.F32(v);
    b.Text("Brick");
    b.U16(1).U16(0).U16(5); // colour, bump, model
    for (int i = 0; i < 21; ++i)
        b.U8(static_cast<BYTE>(i + 100));
    b.Zeros(3);
    // Stored layers follow each other in ascending order, so layer 0 comes before layer 3.
    Layer(b, 1, 0, 1, 1, 0, 0, -3, 0, 0);
    Layer(b, 3, 0.125f, 4, 4, 0xFE000000, 0x1, 2, 1, 0);
    return Sized(b);
}

TEST(MaterialBlob, Version3FullFixture) {
    // The positions are the reverse of the order in the blob, where colour comes first, so mixing
    // up the two names would show.
    const char* const table[] = {"bump.png", "color.png", "two", "three"};
    RecordPtr r = Decode(Version3Fixture(false), table, 4);
    ASSERT_TRUE(r);
    EXPECT_STREQ(r->name, "Brick");
    EXPECT_STREQ(r->colorTextureName, "color.png");
    EXPECT_STREQ(r->bumpTextureName, "bump.png");
    // An index past the table costs that one name; the record still decodes.
    EXPECT_EQ(r->attachedModelName, nullptr) << "index 5 is past the table";
    EXPECT_FLOAT_EQ(r->transparency, 0.3f);
    EXPECT_EQ(r->alphaMode, 2) << "alpha modes above 2 read as 2";
    EXPECT_EQ(r->extraValue, -42);
    EXPECT_EQ(r->settings[0], 100);
    EXPECT_EQ(r->settings[19], 119);
    EXPECT_EQ(r->settingsExtra, 120);
    EXPECT_EQ(r->layers[0].effectIndex, 0) << "negative effect indices read as 0";
    // This matrix is joined from two places: _11 and _41 come from the layer's own bytes, and the
    // ten elements checked after them come from the header.
    const D3DMATRIX& m3 = r->layers[3].matrix;
    EXPECT_EQ(m3._11, 3.0f);
    EXPECT_EQ(m3._41, 0.125f);
    EXPECT_EQ(m3._31, 1.0f);
    EXPECT_EQ(m3._32, 2.0f);
    EXPECT_EQ(m3._14, 3.0f);
    EXPECT_EQ(m3._24, 4.0f);
    EXPECT_EQ(m3._34, 5.0f);
    EXPECT_EQ(m3._44, 6.0f);
    EXPECT_EQ(m3._13, 7.0f);
    EXPECT_EQ(m3._23, 8.0f);
    EXPECT_EQ(m3._33, 9.0f);
    EXPECT_EQ(m3._43, 10.0f);
    EXPECT_EQ(r->layers[3].addressU, 4);
    EXPECT_EQ(r->layers[3].borderColor, 0xFE000000u);
    // Layer 0 is not projected here: it keeps the blob's own elements.
    EXPECT_EQ(r->layers[0].matrix._14, 0.0f);
    EXPECT_EQ(r->layers[0].matrix._44, 1.0f);
    EXPECT_TRUE(IsIdentityLayer(r->layers[1], 1));
    EXPECT_TRUE(IsIdentityLayer(r->layers[2], 1));

    // The projected byte puts the same six values into layer 0.
    RecordPtr p = Decode(Version3Fixture(true), table, 4);
    ASSERT_TRUE(p);
    // In the blob without the projected byte, _14 is 0 and _44 is 1; here the header values 3 and
    // 6 replace them.
    EXPECT_EQ(p->layers[0].matrix._14, 3.0f);
    EXPECT_EQ(p->layers[0].matrix._44, 6.0f);
    EXPECT_EQ(p->layers[0].matrix._31, 1.0f);
    EXPECT_EQ(p->layers[0].matrix._33, 1.0f) << "the third column is layer 3's alone";

    // Without a table the indices are skipped and the rest still reads.
    RecordPtr s = Decode(Version3Fixture(false));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->colorTextureName, nullptr);
    EXPECT_EQ(s->settings[0], 100);
    EXPECT_EQ(s->layers[3].matrix._11, 3.0f);
}

// A record that uses every field the blob carries, with values the blob keeps exactly.
MaterialRecord FullRecord() {
    MaterialRecord r{};
    // Colours are stored as one byte per channel, so multiples of 1/255 survive: 0.2 is 51/255,
    // 0.4 is 102/255, 0.6 is 153/255. A channel of 0.5 would come back as 127/255 and spoil the
    // round trip.
    r.diffuse = {1.0f, 0.2f, 0.0f, 1.0f};
    r.ambient = {0.2f, 0.4f, 0.6f, 1.0f};
    r.specular = {1.0f, 1.0f, 1.0f, 0.0f};
    r.emissive = {0.0f, 0.0f, 0.2f, 1.0f};
    r.power = 17.0f;
    // The array sizes include the terminators, 6 + 10 + 9 + 8 + 7 = 40 bytes, and the size check
    // in the round trip repeats them. new[] is required because the record releases its names
    // itself.
    r.name = new char[6]{"Stone"};
    r.colorTextureName = new char[10]{"stone.png"};
    r.bumpTextureName = new char[9]{"bump.bmp"};
    r.reflectionTextureName = new char[8]{"env.jpg"};
    r.attachedModelName = new char[7]{"m.z3q\\"};
    r.reflectionStrength = 0.5f;
    r.bumpStrength = 3.0f;
    r.keepDiffuse = r.alphaTest = r.flag4 = r.hasSettingsBlock = r.additiveReflection = 1;
    for (BYTE& l : r.hasLayer)
        l = 1;
    for (int i = 0; i < kSettingsValueCount; ++i)
        r.settings[i] = i - 10;
    // The lowest value a signed byte can hold, since settings travel as single bytes.
    r.settingsExtra = -128;
    for (int i = 0; i < kTextureLayerCount; ++i) {
        TextureLayer& l = r.layers[i];
        // Starting from the identity leaves the elements that a layer cannot store at the values
        // the reader fills in. The changed ones, _11 and _42, are stored with the layer.
        l = IdentityTextureLayer(1 + i);
        l.matrix._11 = 2.0f + i;
        l.matrix._42 = -0.5f;
        // Differs from layer to layer, up to 0x04080C10 for the last one, so exchanged layers
        // cannot pass as equal.
        l.borderColor = 0x01020304u * (i + 1);
        l.pointFilter = i & 1;
        l.effectOn = 1;
        l.effectIndex = i % 3;
        l.effectParams[0] = 0.5f;
        l.effectParams[2] = 1e-3f;
        l.effectBytes[1] = 9;
        l.effectSpeed = 0.25f;
        l.pingPong = 1;
    }
    // Layer 3 uses its header slots too.
    r.layers[3].matrix._31 = 0.1f;
    r.layers[3].matrix._14 = 1.0f;
    r.layers[3].matrix._23 = 0.7f;
    r.extraFlag = r.reflectionOnly = r.transparencyOn = 1;
    r.transparency = 0.4f;
    r.layered = r.layeredModulate = r.layeredReflection = 1;
    r.flag400000 = r.flag200000 = 1;
    r.extraValue = 123456;
    r.alphaMode = 1;
    return r;
}

TEST(MaterialBlob, RecordRoundTripIsEqualAndStable) {
    MaterialRecord source = FullRecord();
    BYTE* blob = nullptr;
    DWORD size = 0;
    ASSERT_EQ(MaterialRecordToBlob(&source, &blob, &size), S_OK);
    // The bytes are copied and the encoder's buffer deleted before any later assertion can end the
    // test early.
    std::vector<BYTE> bytes(blob, blob + size);
    delete[] blob;
    // Header, five texts, settings block and four layers add up to 96 + 40 + 24 + 220 = 380 bytes.
    EXPECT_EQ(bytes.size(), 96u + 6 + 10 + 9 + 8 + 7 + 24 + 4 * 55);

    DWORD used = 0;
    RecordPtr back = Decode(bytes, nullptr, 0, &used);
    ASSERT_TRUE(back);
    EXPECT_EQ(used, size);
    BYTE equal = 0;
    ASSERT_EQ(MaterialRecordsEqual(&source, back.get(), &equal), S_OK);
    EXPECT_EQ(equal, 1);
    // The fields the comparison leaves out survive too.
    EXPECT_EQ(back->layered, 1);
    EXPECT_EQ(back->layeredModulate, 1);
    EXPECT_EQ(back->flag400000, 1);
    EXPECT_EQ(back->extraValue, 123456);
    EXPECT_EQ(back->alphaMode, 1);
    EXPECT_TRUE(TextureLayersEqual(back->layers[3], source.layers[3]));

    // Writing the decoded record again gives the same bytes.
    ASSERT_EQ(MaterialRecordToBlob(back.get(), &blob, &size), S_OK);
    // Identical bytes rule out slow drift, such as a truncated colour channel losing one step with
    // each save.
    EXPECT_EQ(std::vector<BYTE>(blob, blob + size), bytes);
    delete[] blob;
    ClearMaterialRecord(&source);
}

TEST(MaterialBlob, NameMapWritesIndices) {
    MaterialRecord source = FullRecord();
    source.bumpFromColor = 1; // no bump name is stored
    // "bump.bmp" is missing here and encoding still succeeds, because with bumpFromColor set that
    // name is neither looked up nor written.
    const MaterialNameIndexMap map{{"stone.png", 7}, {"env.jpg", 2}, {"m.z3q\\", 0}};
    BYTE* blob = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(EncodeMaterialBlob(source, &map, &blob, &size));
    std::vector<BYTE> bytes(blob, blob + size);
    delete[] blob;
    uint32_t flags = 0;
    std::memcpy(&flags, &bytes[36], 4);
    EXPECT_TRUE(flags & kBlobStringIndices);
    EXPECT_TRUE(flags & kBlobHasBumpTexture) << "the flag says the record has a bump name";
    // After the name: three u16 indices in the order colour, reflection, model.
    const size_t names = 96 + 6;
    // Checks the low byte of each little-endian index, which is enough because the values are
    // below 256.
    EXPECT_EQ(bytes[names], 7);
    EXPECT_EQ(bytes[names + 2], 2);
    EXPECT_EQ(bytes[names + 4], 0);

    const char* const table[] = {"model", "x", "env", "x", "x", "x", "x", "colour"};
    // The bump flag is set but no bump index was written, so the reader must not take one. If it
    // did, the bump name would become "env", the reflection name "model", and what follows would
    // be read 2 bytes too late.
    RecordPtr back = Decode(bytes, table, 8);
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->colorTextureName, "colour");
    EXPECT_STREQ(back->reflectionTextureName, "env");
    EXPECT_STREQ(back->attachedModelName, "model");
    EXPECT_EQ(back->bumpTextureName, nullptr);
    EXPECT_TRUE(IsIdentityLayer(back->layers[1], 1)) << "no bump layer with a derived bump map";

    // A name the map lacks writes nothing.
    const MaterialNameIndexMap partial{{"stone.png", 7}};
    EXPECT_FALSE(EncodeMaterialBlob(source, &partial, &blob, &size));
    EXPECT_EQ(blob, nullptr);
    ClearMaterialRecord(&source);
}

TEST(MaterialBlob, DamagedBlobsAreRefused) {
    MaterialRecord source = FullRecord();
    BYTE* blob = nullptr;
    DWORD size = 0;
    ASSERT_EQ(MaterialRecordToBlob(&source, &blob, &size), S_OK);
    const std::vector<BYTE> good(blob, blob + size);
    delete[] blob;
    ClearMaterialRecord(&source);

    // Every cut-off copy fails: its size field says more than there is.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<BYTE> cut(good.begin(), good.begin() + n);
        MaterialRecord* r = nullptr;
        EXPECT_FALSE(DecodeMaterialBlob(cut.data(), static_cast<DWORD>(n), &r, nullptr, 0, nullptr)) << n;
        EXPECT_EQ(r, nullptr);
    }

    auto patched = [&](size_t offset, uint32_t value) {
        // Patches a fresh copy, so the damage of one case does not reach the next.
        std::vector<BYTE> b = good;
        wq5test::SetU32(b, offset, value);
        return b;
    };
    // A version 3 blob too short for its header, even with a matching size field.
    Bytes shortV3 = Start(3);
    // 36 + 12 + 8 = 56 bytes, enough for a version 2 header but short of the 96 that version 3
    // needs.
    shortV3.U32(0).F32(0.5f).U32(60).Zeros(8);
    struct Case {
        const char* what;
        std::vector<BYTE> blob;
    };
    // Reading is bounded by the size field even when the buffer is longer. With 96 + 3 = 99, just
    // "Sto" of the name lies inside and its terminator does not. With 379, the last layer is one
    // byte short.
    const Case cases[] = {
        {"version 0", patched(0, 0)},
        {"version 4", patched(0, 4)},
        {"size field below the header", patched(4, 95)},
        {"size field zero", patched(4, 0)},
        {"version 3 header cut short", Sized(shortV3)},
        {"variable part past the end", patched(44, static_cast<uint32_t>(good.size()) + 1)},
        {"names run past the blob", patched(4, 96 + 3)},
        {"layers past the blob", patched(4, static_cast<uint32_t>(good.size()) - 1)},
    };
    for (const Case& c : cases) {
        MaterialRecord* r = nullptr;
        EXPECT_FALSE(
            DecodeMaterialBlob(c.blob.data(), static_cast<DWORD>(c.blob.size()), &r, nullptr, 0, nullptr))
            << c.what;
        EXPECT_EQ(r, nullptr) << c.what;
    }
    // A text without its terminating zero.
    Bytes open = Start(2);
    // The size field is correct at 44 + 2 = 46, so the missing terminator is what the reader has
    // to notice.
    open.U32(kBlobHasName).F32(0.5f).U8('a').U8('b');
    MaterialRecord* r = nullptr;
    const std::vector<BYTE> openBlob = Sized(open);
    EXPECT_FALSE(
        DecodeMaterialBlob(openBlob.data(), static_cast<DWORD>(openBlob.size()), &r, nullptr, 0, nullptr));

    // The flat entries report the refusals.
    EXPECT_EQ(MaterialRecordFromBlob(good.data(), 0, &r), E_INVALIDARG);
    EXPECT_EQ(MaterialRecordFromBlob(good.data(), 50, &r), E_FAIL);
    EXPECT_EQ(r, nullptr);
}

TEST(MaterialBlob, ExtraBytesAfterTheBlobAreNotItsOwn) {
    Bytes b = Start(2);
    b.U32(0).F32(0.5f);
    std::vector<BYTE> blob = Sized(b);
    // Added after Sized, so the size field still says 44 in a buffer of 48 bytes. Blobs stored
    // back to back depend on this to find the next one.
    blob.insert(blob.end(), {1, 2, 3, 4});
    DWORD used = 0;
    RecordPtr r = Decode(blob, nullptr, 0, &used);
    ASSERT_TRUE(r);
    EXPECT_EQ(used, 44u) << "the used size is the blob's own";
}

TEST(MaterialRecord, ColorValueToArgb) {
    struct Case {
        D3DCOLORVALUE c;
        uint32_t argb;
    };
    // Channels are clamped to 0..1, multiplied by 255 and cut, not rounded: 0.999 gives 254.7 and
    // so FE, 0.5 gives 127.5 and so 7F. NaN becomes 0. The initialisers run r, g, b, a, while the
    // packed value has alpha in its top byte.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f, 1.0f}, 0xFFFF0000u},
        {{0.999f, 2.0f, -1.0f, 0.5f}, 0x7FFEFF00u},
        {{0.2f, 0.4f, 0.6f, 0.0f}, 0x00336699u},
        {{NAN, 0.0f, 1e-9f, 1.0f}, 0xFF000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorValueToArgb(c.c), c.argb);
    D3DCOLORVALUE v{};
    ArgbToColorValue(0x80FF0033u, &v);
    EXPECT_FLOAT_EQ(v.a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(v.r, 1.0f);
    EXPECT_FLOAT_EQ(v.g, 0.0f);
    EXPECT_FLOAT_EQ(v.b, 0.2f);
}

TEST(MaterialRecord, WrapTexCoord) {
    struct Case {
        float x;
        int32_t mode;
        float expected;
        BYTE outside;
    };
    // The modes match Direct3D's address modes. Wrap (1) keeps the fraction, so -0.25 gives 0.75.
    // Mirror (2) folds back, so 1.5 gives 0.5. Clamp (3) limits to 0..1. Border (4) leaves the
    // value alone and reports it as outside, with 1.0 already outside. Mirror once (5) takes the
    // absolute value and clamps, so -1.5 gives 1. The unknown modes 0 and 6 give 0.
    const Case cases[] = {
        {2.25f, 1, 0.25f, 0}, {-0.25f, 1, 0.75f, 0}, {2.25f, 2, 0.25f, 0}, {1.5f, 2, 0.5f, 0},
        {-0.5f, 2, 0.5f, 0},  {-0.5f, 5, 0.5f, 0},   {1.0f, 5, 1.0f, 0},   {-1.5f, 5, 1.0f, 0},
        {1.0f, 3, 1.0f, 0},   {-2.0f, 3, 0.0f, 0},   {0.5f, 3, 0.5f, 0},   {1.0f, 4, 1.0f, 1},
        {-0.1f, 4, -0.1f, 1}, {0.9f, 4, 0.9f, 0},    {0.5f, 0, 0.0f, 0},   {0.5f, 6, 0.0f, 0},
    };
    for (const Case& c : cases) {
        // 7 is neither valid answer, so the check also shows that the output is written in modes
        // other than border.
        BYTE outside = 7;
        EXPECT_FLOAT_EQ(WrapTexCoord(c.x, c.mode, &outside), c.expected) << c.x << " mode " << c.mode;
        EXPECT_EQ(outside, c.outside) << c.x << " mode " << c.mode;
    }
}

TEST(MaterialRecord, EqualityComparesWhatTheDatabasesCompare) {
    struct Case {
        const char* what;
        void (*change)(MaterialRecord&);
        BYTE equal;
    };
    // A last column of 1 means the change goes unnoticed. Names compare without case, and the
    // presence byte of layer 3 is ignored although its contents count. -0.0f equals 0.0f as a
    // float, so the row expecting a difference shows that matrices are compared by their bits.
    const Case cases[] = {
        {"name case", [](MaterialRecord& r) { r.name[0] = 's'; }, 1},
        {"alpha mode", [](MaterialRecord& r) { r.alphaMode = 2; }, 1},
        {"extra value", [](MaterialRecord& r) { r.extraValue = 0; }, 1},
        {"state byte", [](MaterialRecord& r) { r.stateCleared = 1; }, 1},
        {"layered", [](MaterialRecord& r) { r.layered = 0; }, 1},
        {"layer 3 byte", [](MaterialRecord& r) { r.hasLayer[3] = 0; }, 1},
        {"diffuse alpha", [](MaterialRecord& r) { r.diffuse.a = 0.5f; }, 0},
        {"power", [](MaterialRecord& r) { r.power = 1.0f; }, 0},
        {"missing name",
         [](MaterialRecord& r) {
             delete[] r.bumpTextureName;
             // The copy is cleared later in the loop, so a pointer left here would be deleted
             // twice.
             r.bumpTextureName = nullptr;
         },
         0},
        {"bump strength", [](MaterialRecord& r) { r.bumpStrength = 0.0f; }, 0},
        {"layer 1 byte", [](MaterialRecord& r) { r.hasLayer[1] = 0; }, 0},
        {"additive reflection", [](MaterialRecord& r) { r.additiveReflection = 0; }, 0},
        {"settings extra", [](MaterialRecord& r) { r.settingsExtra = 0; }, 0},
        {"layer 3 contents", [](MaterialRecord& r) { r.layers[3].pingPong = 0; }, 0},
        {"layer matrix -0", [](MaterialRecord& r) { r.layers[0].matrix._12 = -0.0f; }, 0},
        {"transparency", [](MaterialRecord& r) { r.transparency = 0.0f; }, 0},
        {"reflection only", [](MaterialRecord& r) { r.reflectionOnly = 0; }, 0},
    };
    MaterialRecord base = FullRecord();
    for (const Case& c : cases) {
        // Each row works on its own deep copy, because the changes write into names or delete
        // them.
        MaterialRecord other{};
        ASSERT_EQ(CopyMaterialRecord(&base, &other), S_OK);
        ASSERT_NE(other.name, base.name) << "copies own their names";
        c.change(other);
        BYTE equal = 9;
        // The call returns S_OK for differing records too; the answer is in the output byte alone.
        EXPECT_EQ(MaterialRecordsEqual(&base, &other, &equal), S_OK);
        EXPECT_EQ(equal, c.equal) << c.what;
        ClearMaterialRecord(&other);
    }
    BYTE equal = 9;
    EXPECT_EQ(MaterialRecordsEqual(&base, nullptr, &equal), E_INVALIDARG);
    // Code that looks at the byte and not at the result sees "not equal" after a bad call.
    EXPECT_EQ(equal, 0);
    EXPECT_EQ(MaterialRecordsEqual(&base, &base, &equal), S_OK);
    EXPECT_EQ(equal, 1);
    ClearMaterialRecord(&base);
    EXPECT_EQ(base.name, nullptr);
}

TEST(MaterialRecord, NamesEqualNoCase) {
    // Two absent names match, but an absent name does not match a present one.
    EXPECT_TRUE(NamesEqualNoCase(nullptr, nullptr));
    EXPECT_FALSE(NamesEqualNoCase("a", nullptr));
    EXPECT_FALSE(NamesEqualNoCase(nullptr, ""));
    EXPECT_TRUE(NamesEqualNoCase("Maps\\WOOD.png", "maps\\wood.PNG"));
    EXPECT_FALSE(NamesEqualNoCase("wood", "wood2"));
}

TEST(MaterialRecord, FreeAndDiffuseAlphaSwitch) {
    MaterialRecord* r = new MaterialRecord{};
    r->name = new char[2]{"x"};
    EXPECT_EQ(FreeMaterialRecord(&r), S_OK);
    EXPECT_EQ(r, nullptr);
    // Freeing through a pointer that is already null succeeds, so a repeated call does no harm. A
    // null address for the pointer itself is an error.
    EXPECT_EQ(FreeMaterialRecord(&r), S_OK);
    EXPECT_EQ(FreeMaterialRecord(nullptr), E_INVALIDARG);

    // The exchange stores the new value and hands the old one back through the same byte. The
    // switch outlives the call, so the test needs it to start at 0 and puts 0 back with the second
    // exchange.
    BYTE value = 1;
    EXPECT_EQ(ExchangeDiffuseAlphaSwitch(&value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(DiffuseAlphaSwitch(), 1);
    value = 0;
    ExchangeDiffuseAlphaSwitch(&value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ExchangeDiffuseAlphaSwitch(nullptr), E_INVALIDARG);
}

} // namespace
