// The drawing style tables: which styles share an identifier, the stored record fields, records
// of other sizes, the links between tables, and round trips through a container.
#include "persistence/tables/style_tables.h"
#include "platform/base/little_endian.h"
#include "tests/persistence/tables/table_fixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

using namespace persistence;
using platform::base::LoadF32;
using platform::base::LoadU16;
using platform::base::LoadU32;
using wq5test::Bytes;
using wq5test::ChunkOf;
using wq5test::Container;
using wq5test::ListSaver;

// The records of a table's chunk, after its 20-byte header.
const BYTE* Record(const Bytes& chunk, uint32_t size, uint32_t index) {
    // Points into the chunk, so the chunk must outlive the result. The index is not checked
    // against the record count.
    return chunk.data() + kTableHeaderSize + size * index;
}

// A chunk of one record of the given size and bytes.
Bytes ChunkOfRecord(const Bytes& record) {
    Bytes chunk(kTableHeaderSize + record.size());
    const uint32_t size = static_cast<uint32_t>(chunk.size());
    // The header words are the total size, the header size, the record count, the record size and
    // the total size again. The record size is the length of the given bytes, so callers can make
    // records shorter than the full layout.
    platform::base::StoreU32(chunk.data(), size);
    platform::base::StoreU32(chunk.data() + 4, kTableHeaderSize);
    platform::base::StoreU32(chunk.data() + 8, 1);
    platform::base::StoreU32(chunk.data() + 12, static_cast<uint32_t>(record.size()));
    platform::base::StoreU32(chunk.data() + 16, size);
    std::memcpy(chunk.data() + kTableHeaderSize, record.data(), record.size());
    return chunk;
}

// Gives the caps, join and alignment explicit values, so that a field lost in the packed flags
// shows up after a round trip.
qppLine Pen(uint32_t color, int32_t dash, float width) {
    qppLine line(color, dash, width);
    line.startCap = 1;
    line.endCap = 3;
    line.lineJoin = 1;
    line.penAlignment = 1;
    line.flagC = 1;
    return line;
}

TEST(LineTable, GradientDataCountsOnlyWithAGradientKind) {
    CqppLineID lines;
    qppLine a = Pen(0xFF102030, 0, 0.25f), b = a;
    // The decoration is still disabled here, so these differing values must not split the two
    // lines into separate entries.
    b.decoration.number1 = 7;
    b.decoration.values[2] = 9;
    EXPECT_EQ(lines.GetID(a), lines.GetID(b));
    // Once enabled, the same differences count: the table now holds one plain and one decorated
    // line.
    b.decoration.enabled = 1;
    EXPECT_NE(lines.GetID(a), lines.GetID(b));
    EXPECT_EQ(lines.GetCount(), 2u);
}

TEST(LineTable, DashStylesBelowFiveLiveInTheFlagsTheOthersAtOffset96) {
    CqppLineID lines;
    qppLine custom = Pen(0x80FF0000, 5, 0.5f), dashDot = Pen(0xFF00FF00, 3, 0.1f);
    custom.decoration.enabled = 2;
    custom.decoration.bytes[1] = 1;
    custom.decoration.numbers6[5] = 0.75f;
    lines.GetID(custom);
    lines.GetID(dashDot);
    ListSaver saver;
    const Bytes chunk = ChunkOf(lines, &saver);
    const BYTE* first = Record(chunk, kLineRecordSize, 0);
    const uint32_t flags = LoadU32(first);
    // Style 5 leaves bits 8 to 11 at zero, which alone would read as style 0; the word at offset
    // 96 carries the real number.
    EXPECT_EQ((flags >> 8) & 0xF, 0u);
    EXPECT_EQ(LoadU32(first + 96), 5u);
    // The end cap is the one field set to 3 and sits at bit 20. No term covers bits 8 to 11,
    // because the dash style is stored elsewhere.
    EXPECT_EQ(flags, 0x4u | (1u << 12) | (3u << 20) | (1u << 28) | (1u << 30) | 1u);
    EXPECT_EQ(LoadF32(first + 84), 1.0f); // the second gradient flag as a float
    EXPECT_EQ(first[100], 2);
    // Style 3 is below five, so the second record has it directly in the flag bits.
    EXPECT_EQ((LoadU32(Record(chunk, kLineRecordSize, 1)) >> 8) & 0xF, 3u);

    Container container(saver.strings, {{kLineChunk, chunk}});
    ASSERT_TRUE(container.loaded);
    const CqppLineID& read = container.loader->Lines();
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.GetObject(0), custom);
    EXPECT_EQ(read.GetObject(0).dashStyle, 5);
    EXPECT_EQ(read.GetObject(1), dashDot);
    EXPECT_EQ(read.GetObject(1).dashStyle, 3);
}

TEST(PartListTable, ValuesAreStoredAsCText) {
    // A locale whose decimal mark is a comma must not leak into the stored text.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    CqppPartListID entries;
    using qornvis::qppPartList;
    const qppPartList half(1, 2, "name", "b", "", "d", "e", "f", 3, 1, 2.5, "g", "h", 1, 1);
    // A value of 0.0 is a case of its own: it is stored as empty text, not as "0.000000", and must
    // read back as zero.
    const qppPartList zero(0, 0, "n", "", "", "", "", "", 0, 1, 0.0, "", "", 0, 0);
    entries.GetID(half);
    entries.GetID(zero);
    ListSaver saver;
    const Bytes chunk = ChunkOf(entries, &saver);
    // The locale belongs to the whole process, so it is reset before the first ASSERT, which could
    // leave the test early and pass the comma on to later tests.
    if (german) std::setlocale(LC_NUMERIC, "C");
    const BYTE* first = Record(chunk, kPartListRecordSize, 0);
    // Guards the subtraction below: an identifier under 100 would wrap around as an unsigned
    // number and index far outside the strings.
    ASSERT_GE(LoadU32(first + 36), 100u);
    EXPECT_EQ(saver.strings[LoadU32(first + 36) - 100], "2.500000");
    EXPECT_EQ(first[30], 0); // the fourth value, 1, stored inverted
    const BYTE* second = Record(chunk, kPartListRecordSize, 1);
    EXPECT_EQ(saver.strings[LoadU32(second + 36) - 100], "");
    // The second entry has 0 for this value, so the inverted byte is 1.
    EXPECT_EQ(second[30], 1);

    Container container(saver.strings, {{kPartListChunk, chunk}});
    const CqppPartListID& read = container.loader->PartLists();
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.GetObject(0).value, 2.5);
    EXPECT_EQ(read.GetObject(0).codeD, 1);
    const qppPartListST less;
    // Neither entry sorts before the other, which is how the table's own order expresses that two
    // entries are equal.
    EXPECT_FALSE(less(read.GetObject(0), half) || less(half, read.GetObject(0)));
    EXPECT_EQ(read.GetObject(1).value, 0.0);
    EXPECT_FALSE(less(read.GetObject(1), zero) || less(zero, read.GetObject(1)));
    EXPECT_EQ(read.GetObject(1).codeD, 0);
    EXPECT_EQ(PartListValueFromText("1,5"), 1.0); // "C" conventions on reading too
}

// One polygon given to empty tables fills every table it links to, and all eight tables come
// back from one container as written.
TEST(StyleTables, APolygonFillsTheLinkedTablesAndEverythingRoundTrips) {
    // Runs once with the hatch using the style's own line and once with a different one, because
    // that decides whether the line table ends up with one entry or two.
    for (const bool ownHatchLine : {false, true}) {
        SCOPED_TRACE(ownHatchLine);
        CqppLineID lines;
        CqppFillID fills;
        // Each table gets pointers to the tables it links to, so those are declared first and
        // destroyed last. The polygon table reaches lines, fills and hatches through the style
        // table.
        CqppHatchID hatches(&lines);
        CqppLineNFillID styles(&lines, &fills, &hatches);
        CqppPolyID polys(&styles);
        qppLineNFill style(Pen(0xFF0000FF, 2, 0.35f), qppFill(), qppHatch(1));
        style.fill.name = "brick";
        style.fill.value4 = 42; // a working value, never stored
        style.fill.fill.settings.color2 = 0xFF808080;
        style.hatch.families[2] = {0, 0.01f};
        style.hatch.pattern.numbers6[3] = 0.25f;
        style.line.flagB = 1;
        style.hatch.line = ownHatchLine ? Pen(0xFFFF0000, 1, 0.18f) : style.line;
        const qppPoly poly(style, 0);
        EXPECT_EQ(polys.GetID(poly), 0);

        ListSaver saver;
        // Chunks are taken from the outermost table inwards. Polygon records refer to styles, and
        // styles to lines, fills and hatches, so an entry that a linked table gains during an
        // earlier write is still included in its own chunk.
        const Bytes polyChunk = ChunkOf(polys, &saver), styleChunk = ChunkOf(styles, &saver),
                    hatchChunk = ChunkOf(hatches, &saver), lineChunk = ChunkOf(lines, &saver),
                    fillChunk = ChunkOf(fills, &saver);
        // Writing looks the linked objects up again; counts of one show that those lookups found
        // the existing entries.
        EXPECT_EQ(polys.GetCount(), 1u);
        EXPECT_EQ(styles.GetCount(), 1u);
        EXPECT_EQ(hatches.GetCount(), 1u);
        EXPECT_EQ(fills.GetCount(), 1u);
        // A hatch line equal to the style's line shares its identifier; the separate pen adds a
        // second entry.
        EXPECT_EQ(lines.GetCount(), ownHatchLine ? 2u : 1u);
        EXPECT_EQ(Record(polyChunk, kPolyRecordSize, 0)[2], 1);

        CqppSnapID snaps;
        qppSnap snap;
        snap.settings[1] = 7;
        snap.value = -3;
        snaps.GetID(snap);
        CqppFontID fonts;
        qppFont font(0.01f, 5, 0.5f);
        font.SetFaceName("Serif");
        font.description.lfWeight = 700;
        font.description.lfUnderline = 1;
        font.numbers[1] = 2.0f;
        fonts.GetID(font);
        const Bytes snapChunk = ChunkOf(snaps, &saver), fontChunk = ChunkOf(fonts, &saver);

        Container container(saver.strings, {{kLineChunk, lineChunk},
                                            {kFillChunk, fillChunk},
                                            {kHatchChunk, hatchChunk},
                                            {kLineNFillChunk, styleChunk},
                                            {kPolyChunk, polyChunk},
                                            {kSnapChunk, snapChunk},
                                            {kFontChunk, fontChunk}});
        ASSERT_TRUE(container.loaded);
        const CqpLoader& loader = *container.loader;
        ASSERT_EQ(loader.Polys().GetCount(), 1u);
        // The expected polygon is the one put in, except for the fill's working value, which comes
        // back as 0.
        qppPoly expected = poly;
        expected.style.fill.value4 = 0;
        EXPECT_EQ(loader.Polys().GetObject(0), expected);
        EXPECT_EQ(loader.Fills().GetObject(0).value4, 0);
        EXPECT_EQ(loader.Hatches().GetObject(0), expected.style.hatch);
        EXPECT_EQ(loader.Snaps().GetObject(0), snap);
        EXPECT_EQ(CompareBytes(loader.Fonts().GetObject(0), font), 0);
        // Identifiers the linked tables do not hold give their defaults.
        EXPECT_EQ(loader.LineNFills().GetObject(9).line, loader.Lines().GetDefault());

        // The same records as decoders ask the loader interface for them.
        IqpLoader& asked = *container.loader;
        // The interface must resolve the whole chain: the polygon comes back with its style, line,
        // fill and hatch already filled in.
        EXPECT_EQ(*asked.GetPolyRecord(0), expected);
        EXPECT_EQ(*asked.GetLineNFillRecord(0), expected.style);
        EXPECT_EQ(*asked.GetHatchRecord(0), expected.style.hatch);
        EXPECT_EQ(*asked.GetLineRecord(0), expected.style.line);
        // Comparing addresses shows that the interface returns the table's own object and not a
        // copy, so the pointer depends on the loader's lifetime.
        EXPECT_EQ(asked.GetFillRecord(0), &loader.Fills().GetObject(0));
        EXPECT_EQ(*asked.GetSnapRecord(0), snap);
        EXPECT_EQ(CompareBytes(*asked.GetFontRecord(0), font), 0);
        // The container has no part list chunk. The getter then gives the default record and not
        // null, as it does for identifiers past the end of a table.
        EXPECT_EQ(asked.GetPartListRecord(0), &loader.PartLists().GetDefault());
        EXPECT_EQ(asked.GetSnapRecord(5), &loader.Snaps().GetDefault());
        EXPECT_EQ(asked.GetPolyRecord(3), &loader.Polys().GetDefault());
        // The copying form refuses an identifier outside the table and leaves the record alone.
        qppLineNFill copy;
        ASSERT_TRUE(asked.GetLineNFill(0, copy));
        EXPECT_EQ(copy, expected.style);
        qppLineNFill untouched = copy;
        // The table holds one style, so 1 is the first identifier outside it.
        EXPECT_FALSE(asked.GetLineNFill(1, untouched));
        EXPECT_EQ(untouched, copy);
    }
}

TEST(StyleTables, LinkedIdentifiersOutsideTheTableGiveDefaults) {
    Bytes styleRecord(kLineNFillRecordSize, 0);
    styleRecord[0] = 3; // no line 3
    Bytes polyRecord(kPolyRecordSize, 0);
    // Names style 8, while the style table has just one entry.
    polyRecord[0] = 8;
    Container container(
        {}, {{kLineNFillChunk, ChunkOfRecord(styleRecord)}, {kPolyChunk, ChunkOfRecord(polyRecord)}});
    const CqpLoader& loader = *container.loader;
    ASSERT_EQ(loader.LineNFills().GetCount(), 1u);
    // The container has no line chunk at all. The style is still read, with the default line in
    // place of the missing one.
    EXPECT_EQ(loader.LineNFills().GetObject(0).line, qppLine(0xFF000000, 0, 0.0f));
    ASSERT_EQ(loader.Polys().GetCount(), 1u);
    EXPECT_EQ(loader.Polys().GetObject(0).style, loader.LineNFills().GetDefault());
}

TEST(HatchTable, AShortRecordTakesItsTailFromTheDefaults) {
    CqppLineID lines;
    CqppHatchID hatches(&lines);
    qppHatch hatch(1);
    // numbers6 starts at offset 84 with four bytes per value, so index 4 begins at 84 + 16 = 100,
    // the first byte that the cut removes.
    hatch.pattern.numbers6[0] = 0.1f; // offset 84, inside 100 bytes
    hatch.pattern.numbers6[4] = 0.9f; // offset 100, cut off
    hatch.pattern.bytes[2] = 0;       // offset 116
    hatch.pattern.value2 = 77;        // offset 124
    hatches.GetID(hatch);
    const Bytes full = ChunkOf(hatches, nullptr);
    // Keeps the first 100 bytes of the full record. ChunkOfRecord then states 100 as the record
    // size, so the reader sees a complete but shorter record.
    const Bytes record(Record(full, kHatchRecordSize, 0), Record(full, kHatchRecordSize, 0) + 100);
    Container container({}, {{kHatchChunk, ChunkOfRecord(record)}});
    ASSERT_EQ(container.loader->Hatches().GetCount(), 1u);
    const qppHatch& read = container.loader->Hatches().GetObject(0);
    const qppHatchPattern defaults;
    // Fields inside the 100 bytes come from the record; those after it must match a freshly built
    // pattern, not zeros or leftover bytes.
    EXPECT_EQ(read.flag, 1);
    EXPECT_EQ(read.pattern.numbers6[0], 0.1f);
    EXPECT_EQ(read.pattern.numbers6[4], defaults.numbers6[4]);
    EXPECT_EQ(read.pattern.bytes[2], defaults.bytes[2]);
    EXPECT_EQ(read.pattern.value2, defaults.value2);
    EXPECT_EQ(read.pattern.byte3, defaults.byte3);
}

TEST(FontTable, FaceNamesAreCutTo31CharactersWithZerosAfter) {
    const std::string longFace(40, 'F');
    qppFont font;
    // Fills the whole array first, so a copy that forgets the terminator or the tail leaves
    // visible characters behind.
    std::memset(font.description.lfFaceName, 'x', sizeof font.description.lfFaceName);
    font.SetFaceName(longFace.c_str());
    // 31 characters plus the terminator fill the 32 bytes of the face name array.
    EXPECT_EQ(std::string(font.description.lfFaceName), longFace.substr(0, 31));
    qppFont same;
    same.SetFaceName("Arial");
    qppFont other;
    std::memset(other.description.lfFaceName, 'y', sizeof other.description.lfFaceName);
    other.SetFaceName("Arial");
    EXPECT_EQ(CompareBytes(same, other), 0); // nothing is left behind the terminator
    // "Arial" has five characters, so index 5 is the terminator and everything from there on must
    // be zero. Fonts are compared as raw bytes, and leftovers would make equal fonts differ.
    for (size_t i = 5; i < sizeof other.description.lfFaceName; ++i)
        EXPECT_EQ(other.description.lfFaceName[i], 0);

    // A stored face text over 31 characters is cut the same way on reading.
    Bytes record(kFontRecordSize, 0);
    // The face name is a string identifier at offset 4; 100 is the first string of the container.
    platform::base::StoreU32(record.data() + 4, 100);
    // Three bits are set, and three fields respond below: the weight of 700, the italic flag and
    // byte2. byte1 stays 0, as its bit is not among them.
    record[0] = 0x01 | 0x02 | 0x20;
    Container container({longFace}, {{kFontChunk, ChunkOfRecord(record)}});
    ASSERT_EQ(container.loader->Fonts().GetCount(), 1u);
    const qppFont& read = container.loader->Fonts().GetObject(0);
    EXPECT_EQ(std::string(read.description.lfFaceName), longFace.substr(0, 31));
    EXPECT_EQ(read.description.lfWeight, 700);
    EXPECT_EQ(read.description.lfItalic, 1);
    EXPECT_EQ(read.byte1, 0);
    EXPECT_EQ(read.byte2, 1);
}

} // namespace
