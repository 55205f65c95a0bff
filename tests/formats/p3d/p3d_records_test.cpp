// Record and sub-record readers: round trips of what the writers make, and the size rules that
// keep every read inside its payload.
#include "formats/p3d/p3d_records.h"
#include "tests/formats/p3d/p3d_fixture.h"

#include <gtest/gtest.h>

using namespace p3dtest;

namespace {

// The payload of the single record in b, as an exact heap copy the test keeps alive.
struct Payload {
    // The record header is cut off, leaving what the parsers expect. The buffer must hold a single
    // record, since whatever follows the first header is taken as payload.
    explicit Payload(const P3DByteBuffer& b) : Payload(b.Bytes()) {}
    explicit Payload(const Bytes& record) {
        EXPECT_GE(record.size(), kP3DRecordHeaderSize);
        size = record.size() - kP3DRecordHeaderSize;
        bytes.reset(new BYTE[size + 1]);
        std::memcpy(bytes.get(), record.data() + kP3DRecordHeaderSize, size);
    }
    // The cursor points into bytes, so the Payload has to outlive the cursor and whatever a parser
    // keeps of it. In Payload(b).Cursor() the temporary lives to the end of the full expression,
    // which is enough for parsers that copy values out.
    P3DCursor Cursor() const { return P3DCursor(bytes.get(), size); }
    std::unique_ptr<BYTE[]> bytes;
    size_t size = 0;
};

// Views the bytes as a bare payload with no header to skip; b has to stay alive as long as the
// cursor is used.
P3DCursor Over(const Bytes& b) {
    return P3DCursor(b.data(), b.size());
}

// The payload opens with the geometry size at 0, the instance count at 4 and the size of one
// instance at 8. The cases change one of these words and leave the bytes behind them as they were,
// so a parser that believes a word without checking it reads past the end.
TEST(P3DRecords, MeshSizesMustFitThePayload) {
    const Bytes geometry = Compressible(10);
    P3DInstance instances[3];
    P3DByteBuffer b;
    AppendP3DMeshRecord(b, RecMesh, geometry.data(), 10, instances, 3);
    const Bytes good = b.Bytes();
    struct Case {
        const char* what;
        size_t at; // payload offset of a word to replace
        DWORD value;
        bool reads;
    } cases[] = {
        {"as written", 0, 10, true},
        {"geometry larger", 0, 11, false},
        {"geometry 4 GiB", 0, 0xFFFFFFFF, false},
        {"more instances", 4, 4, false},
        {"instance count 4 GiB", 4, 0xFFFFFFFF, false},
        {"instance size under 72", 8, 71, false},
        {"instance size 0", 8, 0, false},
        {"instance size 4 GiB", 8, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case keeps the changed words from adding up.
        Bytes record = good;
        wq5test::SetU32(record, kP3DRecordHeaderSize + c.at, c.value);
        const Payload p(record);
        P3DMeshRecord mesh;
        // The 0xFFFFFFFF cases catch sums done in 32 bits: 0xFFFFFFFF plus the 12 bytes of the
        // three words wraps to 11, which would seem to fit.
        EXPECT_EQ(ParseP3DMeshRecord(RecMesh, p.Cursor(), &mesh), c.reads);
    }
    const Payload p(good);
    P3DMeshRecord mesh;
    // A payload that is fine in itself is still refused when the record type is not a mesh.
    EXPECT_FALSE(ParseP3DMeshRecord(RecTexture, p.Cursor(), &mesh));
}

// The payload is a word, the length of the name, the name and then the image up to the end. The
// length decides where the image starts, and a zero inside that length just ends the name earlier.
TEST(P3DRecords, TextureNames) {
    struct Case {
        const char* what;
        Bytes payload;
        bool reads;
        std::string name;
        size_t image;
    };
    Bytes noZero, longName, zeroLength;
    PutU32(noZero, 0);
    PutU32(noZero, 3);
    // The length covers "abc", so "IMG" is the image even though no zero separates the two.
    PutText(noZero, "abcIMG", false);
    PutU32(longName, 0);
    PutU32(longName, 7);
    PutText(longName, "abc", false);
    PutU32(zeroLength, 1);
    PutU32(zeroLength, 0);
    PutText(zeroLength, "IMG", false);
    Bytes extra;
    PutU32(extra, 0);
    PutU32(extra, 6);
    // All six bytes belong to the name field: the name stops at the first zero, "bc" is dropped,
    // and no bytes are left for the image.
    extra.insert(extra.end(), {'a', 0, 'b', 'c', 0, 0});
    const Case cases[] = {
        {"name without its zero", noZero, true, "abc", 3},
        {"length past the payload", longName, false, "", 0},
        {"no name", zeroLength, true, "", 3},
        {"bytes after the zero", extra, true, "a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P3DTextureRecord t;
        ASSERT_EQ(ParseP3DTextureRecord(RecTexture, Over(c.payload), &t), c.reads);
        if (!c.reads) continue;
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.image.Size(), c.image);
    }
}

// Sets and lists are built by the writers and read back, then lists are put together by hand with
// counts and lengths that do not fit the payload.
TEST(P3DRecords, LightsRoundTripAndCountsCannotOverreach) {
    // Two serialised lights of their own declared lengths.
    Bytes lightA = {'Q', 'V', 'L', 'G'}, lightB = {'Q', 'V', 'L', 'G'};
    // A light's length word counts the whole light: 4 bytes of tag, 4 of length and 4 of data make
    // 12. lightB has no data and so the smallest length, 8.
    PutU32(lightA, 12);
    PutU32(lightA, 0xAAAAAAAA);
    PutU32(lightB, 8);

    P3DByteBuffer set;
    const size_t r = BeginP3DRecord(set, RecLightSet);
    AppendP3DLightSetEntry(set, 3, lightA.data(), 12);
    AppendP3DLightSetEntry(set, 0, lightB.data(), 8);
    EndP3DRecord(set, r);
    std::vector<P3DLightSetEntry> entries;
    const Payload setPayload(set);
    ASSERT_TRUE(ParseP3DLightSet(setPayload.Cursor(), &entries));
    ASSERT_EQ(entries.size(), 2u);
    // Entries come back in the order written with the slot they were given; they are not sorted,
    // as slot 3 stands before slot 0.
    EXPECT_EQ(entries[0].slot, 3u);
    EXPECT_EQ(entries[0].light.Size(), 12u);
    EXPECT_EQ(entries[1].light.Size(), 8u);

    P3DByteBuffer list;
    const size_t l = BeginP3DRecord(list, RecLightSetList);
    // The number of sets is written by the caller and has to match the AppendP3DLightSetListSet
    // calls that follow.
    list.Append32(3);
    // The empty entry stands for a light whose record could not be written: it is not counted.
    AppendP3DLightSetListSet(list, {lightA, {}, lightB});
    // A set without lights still takes its place, so the sets after it keep their index.
    AppendP3DLightSetListSet(list, {});
    AppendP3DLightSetListSet(list, {lightB});
    EndP3DRecord(list, l);
    std::vector<P3DLightList> sets;
    const Payload listPayload(list);
    ASSERT_TRUE(ParseP3DLightSetList(listPayload.Cursor(), &sets));
    ASSERT_EQ(sets.size(), 3u);
    // Three lights were passed in and two were written. The count inside the set has to leave out
    // the empty one, or the reader would take the next set's bytes for a light.
    EXPECT_EQ(sets[0].size(), 2u);
    EXPECT_EQ(sets[0][0].Size(), 12u);
    EXPECT_EQ(sets[1].size(), 0u);
    EXPECT_EQ(sets[2].size(), 1u);

    struct Case {
        const char* what;
        Bytes payload;
        size_t sets;
    };
    Bytes tooMany, lightTooLong, lightTooShort;
    PutU32(tooMany, 2);
    // In 32-bit arithmetic this count times 4 is 0, so a size check made with wrapped numbers
    // would let it pass.
    PutU32(tooMany, 0x40000000); // light count that no payload can hold
    PutU32(lightTooLong, 1);
    PutU32(lightTooLong, 1);
    lightTooLong.insert(lightTooLong.end(), lightA.begin(), lightA.begin() + 8); // claims 12 bytes
    PutU32(lightTooShort, 1);
    PutU32(lightTooShort, 1);
    PutText(lightTooShort, "QVLG", false);
    PutU32(lightTooShort, 4); // below its own header
    const Case cases[] = {{"count beyond the payload", tooMany, 0},
                          {"light longer than the payload", lightTooLong, 0},
                          {"light length below 8", lightTooShort, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ParseP3DLightSetList(Over(c.payload), &sets));
        // sets still holds the three sets of the round trip when the first case runs, so a size of
        // 0 shows that a failed parse empties the output.
        EXPECT_EQ(sets.size(), c.sets);
    }
    Bytes cutSet = lightA; // slot 'QVLG', size 12, but nothing follows
    EXPECT_FALSE(ParseP3DLightSet(Over(cutSet), &entries));
}

TEST(P3DRecords, FixedRecordsAndTheirSizeRules) {
    P3DLightBufferOptionsRecord options{1, 2, 256, 0.75f, 0.25f, kP3DAmbientOcclusion}, back;
    P3DByteBuffer b;
    AppendP3DLightBufferOptions(b, options);
    ASSERT_TRUE(ParseP3DLightBufferOptions(Payload(b).Cursor(), &back));
    EXPECT_EQ(back.resolution, 256);
    EXPECT_EQ(back.ambientIntensity, 0.25f);
    EXPECT_EQ(back.flags, kP3DAmbientOcclusion);
    // Must be refused, not read with its last field partly filled.
    const Bytes short23(23, 0);
    EXPECT_FALSE(ParseP3DLightBufferOptions(Over(short23), &back));

    std::vector<DWORD> values;
    const DWORD list[3] = {5, 6, 0xFFFFFFFF};
    // Cleared because Payload takes everything after the first header as one record's payload.
    b.Clear();
    AppendP3DValueList(b, list, 3);
    ASSERT_TRUE(ParseP3DValueList(Payload(b).Cursor(), &values));
    EXPECT_EQ(values, (std::vector<DWORD>{5, 6, 0xFFFFFFFF}));
    // An empty payload and ones that do not divide into whole DWORDs are refused; with 5 bytes
    // even the complete first DWORD is not handed out.
    for (size_t size : {0, 3, 5}) {
        const Bytes odd(size, 1);
        EXPECT_FALSE(ParseP3DValueList(Over(odd), &values)) << size;
    }

    // Face planes: items beyond the payload end the entry with what fits.
    P3DFacePlaneEntry entry;
    entry.objectSlot = 4;
    entry.items.push_back({1, 2, {1, 0, 0, 3}, kP3DFacePlanePrimary | kP3DFacePlanePrimaryFlag});
    entry.items.push_back({1, 5, {0, 1, 0, 0}, kP3DFacePlaneSecondary});
    b.Clear();
    AppendP3DFacePlaneEntry(b, entry);
    AppendP3DFacePlaneEntry(b, entry);
    std::vector<P3DFacePlaneEntry> entries;
    // The entries were appended without a record around them, so the buffer's own cursor is
    // already the payload and no header is skipped.
    ASSERT_TRUE(ParseP3DFacePlanes(b.Cursor(), &entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].items[1].face, 5u);
    EXPECT_EQ(entries[0].items[0].plane[3], 3.0f);
    EXPECT_EQ(entries[0].items[0].flags, kP3DFacePlanePrimary | kP3DFacePlanePrimaryFlag);
    Bytes cut = b.Bytes();
    // The missing byte belongs to the last item of the second entry. The parser reports failure
    // but keeps what it read up to there, unlike ParseP3DLightSetList, which empties its output.
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(ParseP3DFacePlanes(Over(cut), &entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].items.size(), 1u);
}

// The parser is lenient about the entries: it returns true and delivers as many whole ones as the
// payload holds. A count of 5 over 72 bytes gives 72 / 36 = 2, and 71 bytes give 1. Entry size 0
// gives none and must not end in a division by zero or an endless walk.
TEST(P3DRecords, MaterialEntriesOfOtherSizes) {
    // Entries of 40 bytes keep their first 36; entries of 8 bytes fill the rest with zeros.
    struct Case {
        DWORD entrySize;
        DWORD count;
        size_t bytes;
        size_t entries;
    } cases[] = {{36, 2, 72, 2}, {40, 2, 80, 2}, {8, 3, 24, 3}, {36, 5, 72, 2}, {36, 2, 71, 1}, {0, 9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entrySize);
        Bytes payload;
        PutU32(payload, c.count);
        PutU32(payload, 7);
        PutU32(payload, c.entrySize);
        // The bytes count up from 1, so a value read back tells its offset. The first DWORD is
        // 0x04030201, and the flags at offset 32 hold bytes 33 to 36, which is 0x24232221.
        for (size_t i = 0; i < c.bytes; ++i)
            payload.push_back(static_cast<BYTE>(i + 1));
        P3DMaterialEntries36Record record;
        ASSERT_TRUE(ParseP3DMaterialEntries36(Over(payload), &record));
        EXPECT_EQ(record.materialArray, 7u);
        ASSERT_EQ(record.entries.size(), c.entries);
        if (c.entries == 0) continue;
        EXPECT_EQ(record.entries[0].values[0], 0x04030201u);
        if (c.entrySize >= 36) {
            EXPECT_EQ(record.entries[0].flags, 0x24232221u);
        }
        if (c.entrySize == 8) {
            // In the 8-byte entries the third value lies beyond the entry, so it has to be zero
            // and not the start of the next entry.
            EXPECT_EQ(record.entries[0].values[2], 0u);
            // The second entry starts 8 bytes on, with bytes 9 to 12. Stepping by 36 instead of
            // the stated entry size would miss it.
            EXPECT_EQ(record.entries[1].values[0], 0x0C0B0A09u);
        }
    }
    // One byte short of the two headers: 12 bytes for the 36-byte kind and 16 for the 76-byte
    // kind, which also stores a caller value.
    const Bytes header11(11, 0), header15(15, 0);
    P3DMaterialEntries36Record r36;
    P3DMaterialEntries76Record r76;
    EXPECT_FALSE(ParseP3DMaterialEntries36(Over(header11), &r36));
    EXPECT_FALSE(ParseP3DMaterialEntries76(Over(header15), &r76));

    P3DMaterialEntry76 e;
    e.values[3] = 4;
    e.moreValues[13] = 18;
    e.flags = 0x7F;
    P3DByteBuffer b;
    AppendP3DMaterialEntries76(b, 99, 2, &e, 1);
    ASSERT_TRUE(ParseP3DMaterialEntries76(Payload(b).Cursor(), &r76));
    EXPECT_EQ(r76.callerValue, 99u);
    EXPECT_EQ(r76.materialArray, 2u);
    ASSERT_EQ(r76.entries.size(), 1u);
    EXPECT_EQ(r76.entries[0].moreValues[13], 18u);
    EXPECT_EQ(r76.entries[0].flags, 0x7Fu);
}

// Five sub-records go into one model data record and are taken out in the same order, so the
// reader calls below must follow the order of the appends. The last one is for model 2 and the
// others for model 0.
TEST(P3DRecords, ModelDataSubRecordsRoundTrip) {
    P3DByteBuffer data;
    const size_t r = BeginP3DRecord(data, RecModelData);

    P3DByteBuffer views;
    P3DViewing32 v32;
    v32.eye[2] = 5;
    v32.tanHalfFieldOfView = 0.5f;
    AppendP3DViewing32(views, v32);
    AppendP3DViewing32(views, v32);
    // Both viewings share this one sub-record, and the parser finds their number from its size.
    AppendP3DSubRecord(data, kP3DSubViewings32, 0, views.Data(), views.Size());

    P3DByteBuffer names;
    AppendP3DViewingNames(names, {{"", ""}, {"Front", "DE"}, {"Top", ""}});
    AppendP3DSubRecord(data, kP3DSubViewingNames, 0, names.Data(), names.Size());

    P3DByteBuffer info;
    P3DInformationText text;
    text.language[0] = 'E';
    text.language[1] = 'N';
    text.value = 1.5f;
    // Just the first and the last field are filled, so a reader that skips empty texts would put
    // "last" in the wrong field.
    text.fields[0] = "title";
    text.fields[7] = "last";
    AppendP3DInformationText(info, text);
    AppendP3DSubRecord(data, kP3DSubInformation, 0, info.Data(), info.Size());

    P3DByteBuffer background;
    // Apart from the tag the record is zero, which checks that its fixed size, and not a zero
    // byte, marks where the texture names begin.
    const BYTE qvbg[kP3DBackgroundRecordSize] = {'Q', 'V', 'B', 'G'};
    AppendP3DBackground(background, qvbg, {"sky.png", "{GUID}"});
    AppendP3DSubRecord(data, kP3DSubBackground, 0, background.Data(), background.Size());

    P3DByteBuffer params;
    P3DPartParams item;
    item.value = 3;
    item.projection[33] = 0xEE;
    AppendP3DPartParams(params, item);
    AppendP3DSubRecord(data, kP3DSubPartParams, 2, params.Data(), params.Size());
    EndP3DRecord(data, r);

    // Has to stay in scope to the end of the walk, as the reader and the sub.data cursors look
    // into its bytes.
    const Payload payload(data);
    P3DSubRecordReader reader(payload.Cursor());
    P3DSubRecord sub;
    ASSERT_TRUE(reader.Next(&sub));
    std::vector<P3DViewing32> viewings;
    ASSERT_TRUE(ParseP3DViewings32(sub.data, &viewings));
    ASSERT_EQ(viewings.size(), 2u);
    EXPECT_EQ(viewings[1].eye[2], 5.0f);
    EXPECT_EQ(viewings[1].tanHalfFieldOfView, 0.5f);

    ASSERT_TRUE(reader.Next(&sub));
    std::vector<P3DViewingName> back;
    ASSERT_TRUE(ParseP3DViewingNames(sub.data, &back));
    ASSERT_EQ(back.size(), 3u); // the empty first name is a name, the closing zero is not
    EXPECT_EQ(back[0].name, "");
    EXPECT_EQ(back[1].language, "DE");
    EXPECT_EQ(back[1].name, "Front");
    EXPECT_EQ(back[2].name, "Top");
    EXPECT_EQ(back[2].language, "");

    ASSERT_TRUE(reader.Next(&sub));
    P3DInformationText textBack;
    ASSERT_TRUE(ParseP3DInformationText(sub.data, &textBack));
    // The language is two characters without a closing zero, hence the explicit length.
    EXPECT_EQ(std::string(textBack.language, 2), "EN");
    EXPECT_EQ(textBack.value, 1.5f);
    for (size_t i = 0; i < kP3DInformationTextFields; ++i)
        EXPECT_EQ(textBack.fields[i], text.fields[i]) << i;

    ASSERT_TRUE(reader.Next(&sub));
    P3DBackgroundSubRecord bg;
    ASSERT_TRUE(ParseP3DBackground(sub.data, &bg));
    EXPECT_EQ(bg.record.Size(), kP3DBackgroundRecordSize);
    ASSERT_EQ(bg.textureNames.size(), 2u);
    EXPECT_EQ(bg.textureNames[1], "{GUID}");

    ASSERT_TRUE(reader.Next(&sub));
    EXPECT_EQ(sub.model, 2u);
    std::vector<P3DPartParams> items;
    ASSERT_TRUE(ParseP3DPartParams(sub.data, &items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].projection[33], 0xEE);
    // Next returns false both at the end and on damage, so Damaged has to be asked to tell them
    // apart.
    EXPECT_FALSE(reader.Next(&sub));
    EXPECT_FALSE(reader.Damaged());

    // A sub-record longer than its record stops the walk and says so.
    Bytes cut = data.Bytes();
    // Takes one byte from the fifth sub-record, whose size word still states the full length. The
    // four before it stay readable.
    cut.resize(cut.size() - 1);
    Bytes record = cut;
    // Starts behind the 8 bytes of the record header and passes the real, shortened length rather
    // than the size in that header.
    P3DSubRecordReader cutReader(P3DCursor(record.data() + 8, record.size() - 8));
    size_t seen = 0;
    while (cutReader.Next(&sub))
        ++seen;
    EXPECT_EQ(seen, 4u);
    EXPECT_TRUE(cutReader.Damaged());
}

TEST(P3DRecords, SubRecordSizeRules) {
    std::vector<P3DViewing32> v32;
    std::vector<P3DViewing60> v60;
    std::vector<P3DViewingName> names;
    P3DCurrentViewing current;
    P3DInformationText text;
    P3DBackgroundSubRecord background;
    // 33 bytes are one more than a viewing of 32, 60 are exactly one of the larger kind, and 47
    // are one less than the current viewing's 48. info has the language, four bytes of value and a
    // text that never ends.
    const Bytes b33(33, 0), b60(60, 0), b47(47, 0), unterminated = {'a', 'b'},
                                                    info = {'D', 'E', 0, 0, 0, 0, 'x'};
    EXPECT_FALSE(ParseP3DViewings32(Over(b33), &v32));
    EXPECT_TRUE(ParseP3DViewings60(Over(b60), &v60));
    EXPECT_EQ(v60.size(), 1u);
    EXPECT_FALSE(ParseP3DCurrentViewing(Over(b47), &current));
    EXPECT_FALSE(ParseP3DViewingNames(Over(unterminated), &names));
    EXPECT_FALSE(ParseP3DInformationText(Over(info), &text));
    EXPECT_FALSE(ParseP3DBackground(Over(b47), &background));
    // The fixed part is complete here, so the refusal comes from the texture name that lacks its
    // zero.
    Bytes bgNoZero(kP3DBackgroundRecordSize, 0);
    PutText(bgNoZero, "sky", false);
    EXPECT_FALSE(ParseP3DBackground(Over(bgNoZero), &background));

    P3DQpmaHeader qpma;
    Bytes block = {'Q', 'P', 'M', 'A'};
    // Tag and six words make a header of 28 bytes, with the version first, the entry count third
    // and the material count fourth. The 4 entries themselves are absent, and the header still
    // reads, so callers must check them separately.
    for (DWORD v : {1u, 0u, 4u, 2u, 1u, 5u})
        PutU32(block, v);
    ASSERT_TRUE(ReadP3DQpmaHeader(Over(block), &qpma));
    EXPECT_EQ(qpma.entryCount, 4u);
    EXPECT_EQ(qpma.materialCount, 2u);
    // Byte 4 is the low byte of the little-endian version word. It is set back to 1 afterwards so
    // that the 27-byte case fails for its length alone.
    block[4] = 2; // version above 1
    EXPECT_FALSE(ReadP3DQpmaHeader(Over(block), &qpma));
    block[4] = 1;
    block.resize(27);
    EXPECT_FALSE(ReadP3DQpmaHeader(Over(block), &qpma));
}

// The tag is the two-letter ISO 639 code in capitals, not the country. An empty or one-letter code
// gives "XX", so the tag is two characters long in all four cases.
TEST(P3DRecords, LanguageTagFromTheUserLocale) {
    struct Case {
        platform::testing::Locale locale;
        const char* tag;
    } cases[] = {
        {{0x0407, "de", "DE"}, "DE"},
        {{0x0409, "en", "US"}, "EN"},
        {{0x7A7A, "", ""}, "XX"},
        {{0x7A7B, "q", ""}, "XX"},
    };
    for (const Case& c : cases) {
        platform::testing::SetUserLocale(c.locale);
        EXPECT_EQ(P3DLanguageTag(), c.tag) << c.locale.iso639;
    }
}

} // namespace
