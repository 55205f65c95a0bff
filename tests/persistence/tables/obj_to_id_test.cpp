/*
 * Tests the template table that gives objects identifiers from 0, using a small record type and
 * the real model reference tables. GetID looks an object up by the table's comparison and adds it
 * if absent, while Add appends without sharing. Objects become fixed-size records in WriteChunk
 * and come back by position through ReadChunk, or through LoadFromChunk when a loader holds the
 * chunk. The cases cover sharing, the hashed index, odd record layouts, the identifier limit and
 * the lifetime of names taken from a loader.
 */
#include "persistence/container/reader/reader.h"
#include "persistence/tables/model_refs.h"
#include "persistence/tables/obj_to_id.h"

#include "tests/support/qorn_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using persistence::CObjToID;
using wq5test::Bytes;

// A kind of two numbers whose record is 8 bytes: the value, then its tag. Only the value
// tells two objects apart.
struct Pair {
    // The default 7 acts as a marker: a 7 in the results below means that the table gave a default
    // object and not a decoded one.
    uint32_t value = 7;
    uint32_t tag = 0;
};
struct PairST {
    bool operator()(const Pair& a, const Pair& b) const { return a.value < b.value; }
};

// Supplies just the record size and the two conversions; the table logic comes from the base.
// Neither conversion uses its saver or loader, so the tests can pass null for both. The 16-bit
// identifier limits the table to 0x10000 objects.
class PairID : public CObjToID<uint16_t, Pair, PairST> {
public:
    uint32_t GetRecordSize() const override { return 8; }

protected:
    void ToRecord(BYTE* out, persistence::IqpSaver*, const Pair& p) override {
        platform::base::StoreU32(out, p.value);
        platform::base::StoreU32(out + 4, p.tag);
    }
    // Reads a full 8 bytes whatever record size the chunk states, so a shorter stored record must
    // not be handed to it.
    Pair FromRecord(persistence::IqpLoader*, const BYTE* record) override {
        return Pair{platform::base::LoadU32(record), platform::base::LoadU32(record + 4)};
    }
};

// The data of a table chunk: header words (header size, count, record size), padding to the
// header size, then the record bytes.
Bytes TableData(uint32_t headerSize, uint32_t count, uint32_t recordSize, const Bytes& records) {
    Bytes out;
    wq5test::PutU32(out, headerSize + static_cast<uint32_t>(records.size()));
    wq5test::PutU32(out, headerSize);
    wq5test::PutU32(out, count);
    wq5test::PutU32(out, recordSize);
    // The writer repeats the total size in this fifth word. It stays zero here, which the reader
    // accepts; the write test patches it before comparing.
    wq5test::PutU32(out, 0);
    // A header size of 24 gains four 0xEE bytes that the reader must step over, while 16 cuts off
    // the fifth word just written.
    out.resize(headerSize, 0xEE);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

Bytes Records(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t w : words)
        wq5test::PutU32(out, w);
    return out;
}

bool Read(PairID& table, const Bytes& data) {
    return table.ReadChunk(nullptr, data.data(), static_cast<uint32_t>(data.size()));
}

TEST(ObjToID, GetIDSharesAndAddDoesNot) {
    PairID table;
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.GetChunkSize(), 0u);
    EXPECT_EQ(table.GetID({5, 1}), 0);
    EXPECT_EQ(table.GetID({5, 2}), 0); // equal by value
    EXPECT_EQ(table.GetID({6, 0}), 1);
    // Add gives a new identifier although value 5 is already stored as object 0.
    EXPECT_EQ(table.Add({5, 3}), 2);
    EXPECT_EQ(table.GetID({5, 0}), 2); // the later Add wins the value
    EXPECT_EQ(table.GetCount(), 3u);
    // Object 0 keeps the tag of its first insertion: the GetID call with tag 2 found it and did
    // not overwrite it.
    EXPECT_EQ(table.GetObject(0).tag, 1u);
    EXPECT_EQ(table.GetObject(2).tag, 3u);
    EXPECT_EQ(table.GetObject(3).value, 7u); // the count itself gives the default object
}

// Tables whose traits hash (model references by name) index lazily: values added before the first
// GetID, values added after it, and a table large enough to grow its index several times.
TEST(ObjToID, HashedIndexKeepsTheRulesOfTheOrderedOne) {
    auto ref = [](const std::string& name) {
        qornvis::ModelLoadRef reference;
        reference.name = name.c_str();
        return reference;
    };
    persistence::CModelLoadRefIDQuery table;
    EXPECT_EQ(table.Add(ref("a.x")), 0);
    EXPECT_EQ(table.Add(ref("a.x")), 1);
    EXPECT_EQ(table.GetID(ref("a.x")), 1); // the later Add wins, also when the index comes later
    EXPECT_EQ(table.Add(ref("a.x")), 2);
    EXPECT_EQ(table.GetID(ref("a.x")), 2);
    // The three Add calls above used identifiers 0 to 2, so "part0" gets 3.
    for (int i = 0; i < 3000; ++i)
        EXPECT_EQ(table.GetID(ref("part" + std::to_string(i))), i + 3);
    // Looking up names again after the index has grown must find the old identifiers; an entry
    // lost in a rehash would show up as a new number.
    for (int i = 0; i < 3000; i += 7)
        EXPECT_EQ(table.GetID(ref("part" + std::to_string(i))), i + 3);
    EXPECT_EQ(table.GetID(ref("A.X")), 3003); // names compare case by case
    // Three added references, 3000 parts and "A.X" make 3004; the repeated lookups added nothing.
    EXPECT_EQ(table.GetCount(), 3004u);
}

// Names read from a container share the loader's string chunk: they must outlive the loader and
// its storage, keep comparing by text, and survive assignment from their own text.
TEST(ObjToID, ModelNamesReadFromAContainerOutliveTheLoader) {
    // The table header: three records of 12 bytes after a 20-byte header.
    Bytes records;
    for (uint32_t v : {0u, 20u, 3u, 12u, 0u})
        wq5test::PutU32(records, v);
    // String identifiers start at 100, so 100 and 101 name the two texts below; 1 names none and
    // must give an empty name.
    for (uint32_t id : {100u, 101u, 1u})
        for (uint32_t v : {id, 0u, 0u})
            wq5test::PutU32(records, v);
    persistence::CModelLoadRefIDQuery table;
    qornvis::ModelLoadRef copy;
    {
        Bytes bytes = wq5test::WriteQorn({{1, wq5test::StringChunkData({"chair.x", "table.x"})},
                                          {persistence::kModelLoadRefChunk, records}});
        persistence::CqpStorageMem storage(bytes.data(), static_cast<UINT>(bytes.size()), 0);
        persistence::CqpLoader loader(&storage, nullptr, 0, "names");
        ASSERT_TRUE(loader.LoadAll(true));
        ASSERT_TRUE(table.LoadFromChunk(&loader, persistence::kModelLoadRefChunk));
        copy = table.GetObject(1);
        // Clears the container's bytes before the loader goes away, so a name still pointing into
        // this buffer would lose its text.
        std::memset(bytes.data(), 0, bytes.size());
    }
    ASSERT_EQ(table.GetCount(), 3u);
    EXPECT_EQ(table.GetObject(0).name, CString("chair.x"));
    EXPECT_STREQ(copy.name, "table.x");
    EXPECT_TRUE(table.GetObject(2).name.IsEmpty());
    EXPECT_EQ(table.GetID(copy), 1);
    qornvis::ModelLoadRef other;
    other.name = CString("table.x");
    EXPECT_EQ(other.name, copy.name); // equal texts at different addresses
    EXPECT_EQ(table.GetID(other), 1);
    // The source pointer lies inside the string being assigned, so the text has to be taken before
    // the old block is released. Dropping two characters of "table.x" leaves five.
    other.name = other.name.GetString() + 2; // from its own block
    EXPECT_STREQ(other.name, "ble.x");
    EXPECT_EQ(other.name.GetLength(), 5);
}

TEST(ObjToID, WrittenChunkReadsBackInIdentifierOrder) {
    PairID written;
    written.GetID({10, 1});
    written.GetID({20, 2});
    Bytes chunk(written.GetChunkSize());
    // The 20-byte header and two records of 8 bytes.
    ASSERT_EQ(chunk.size(), 36u);
    ASSERT_TRUE(written.WriteChunk(nullptr, chunk.data()));
    Bytes expected = TableData(20, 2, 8, Records({10, 1, 20, 2}));
    wq5test::SetU32(expected, 16, 36);
    EXPECT_EQ(chunk, expected);
    EXPECT_EQ(platform::base::LoadU32(chunk.data()), 36u);
    EXPECT_EQ(platform::base::LoadU32(chunk.data() + 16), 36u);
    PairID read;
    ASSERT_TRUE(Read(read, chunk));
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.GetObject(1).value, 20u);
    EXPECT_EQ(read.GetObject(1).tag, 2u);
}

// The chunk's own sizes decide where records lie. A stride of 12 skips the trailing 99 of each
// record; a stride of 4 is too short to decode, so both objects become defaults but keep their
// identifiers. The huge count consumes no data with records of size 0, so the identifier range
// must stop it at 0x10000 objects.
TEST(ObjToID, ReadsRecordsByTheChunkLayout) {
    struct Case {
        const char* what;
        Bytes data;
        bool result;
        std::vector<uint32_t> values; // of the objects read, in identifier order
    } cases[] = {
        {"header of 24", TableData(24, 2, 8, Records({1, 0, 2, 0})), true, {1, 2}},
        {"no records", TableData(20, 0, 8, {}), true, {}},
        {"longer records", TableData(20, 2, 12, Records({1, 0, 99, 2, 0, 99})), true, {1, 2}},
        {"shorter records keep their place", TableData(20, 2, 4, Records({1, 2})), true, {7, 7}},
        {"records past the data", TableData(20, 3, 8, Records({1, 0, 2, 0})), false, {1, 2}},
        {"header below 20", TableData(16, 1, 8, Records({1, 0})), false, {}},
        {"header past the data",
         [] {
             // Claims a header of 21 bytes in data of 20.
             Bytes b = TableData(20, 0, 8, {});
             wq5test::SetU32(b, 4, 21);
             return b;
         }(),
         false,
         {}},
        {"huge count of empty records", TableData(20, 0xFFFFFFFF, 0, {}), false,
         std::vector<uint32_t>(0x10000, 7)},
    };
    for (const Case& k : cases) {
        PairID table;
        EXPECT_EQ(Read(table, k.data), k.result) << k.what;
        // Values are compared after failed reads too: with a count of 3 and data for two records,
        // the first two objects remain.
        std::vector<uint32_t> values;
        for (uint32_t i = 0; i < table.GetCount(); ++i)
            values.push_back(table.GetObject(static_cast<uint16_t>(i)).value);
        EXPECT_EQ(values, k.values) << k.what;
    }
    PairID table;
    EXPECT_FALSE(table.ReadChunk(nullptr, nullptr, 0));
    // One byte short of the fixed 20-byte header.
    const Bytes shortHeader(19, 0);
    EXPECT_FALSE(Read(table, shortHeader));
}

TEST(ObjToID, AFullTableRefusesAndFailsItsWrite) {
    PairID table;
    // Uses up the whole range of 16-bit identifiers, 0 to 0xFFFF. A table that is exactly full
    // still writes.
    for (uint32_t i = 0; i < 0x10000; ++i)
        table.Add({i, 0});
    Bytes chunk(table.GetChunkSize());
    EXPECT_TRUE(table.WriteChunk(nullptr, chunk.data()));
    // The refused object gets 0, which is also the valid identifier of the first object, so
    // Refused is what tells the two apart.
    EXPECT_EQ(table.GetID({0x10000, 0}), 0);
    EXPECT_TRUE(table.Refused());
    EXPECT_EQ(table.GetCount(), 0x10000u);
    EXPECT_EQ(table.GetObject(0).value, 0u);
    // One refusal makes later writes fail, since a caller that kept the returned 0 would otherwise
    // store a link to the wrong object.
    EXPECT_FALSE(table.WriteChunk(nullptr, chunk.data()));
}

TEST(ObjToID, LoadsFromAContainerChunk) {
    const Bytes bytes = wq5test::WriteQorn({{2, TableData(20, 1, 8, Records({42, 1}))}, {3, {}}});
    std::unique_ptr<BYTE[]> block(new BYTE[bytes.size()]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    persistence::CqpStorageMem storage(block.get(), static_cast<UINT>(bytes.size()), 0);
    persistence::CqpLoader loader(&storage, nullptr, 0, "t");
    ASSERT_TRUE(loader.LoadAll(true));
    PairID found, empty, absent;
    EXPECT_TRUE(found.LoadFromChunk(&loader, 2));
    EXPECT_EQ(found.GetObject(0).value, 42u);
    // Chunk 3 exists but holds no bytes: the load fails, yet ChunkFound is true, unlike for chunk
    // 4, which the container lacks.
    EXPECT_FALSE(empty.LoadFromChunk(&loader, 3));
    EXPECT_TRUE(empty.LoadAttempted() && empty.ChunkFound());
    EXPECT_FALSE(absent.LoadFromChunk(&loader, 4));
    EXPECT_TRUE(absent.LoadAttempted());
    EXPECT_FALSE(absent.ChunkFound());
}

} // namespace
