/*
 * Exercises a table of byte blobs from both ends. Blobs enter through Add, which takes over their
 * data and numbers them from 1; GetChunkSize then gives the size of the buffer that WriteChunk
 * fills, and ReadChunk rebuilds a table from such bytes. A small chunk builder lays out entries by
 * hand, so damaged sizes can be fed to the reader, and the expected blobs show how much of a
 * broken chunk stays in the table.
 */
#include "persistence/tables/blob_table.h"

#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using persistence::BlobObjTyp;
using persistence::CBlobID;
using wq5test::Bytes;

std::string Text(const BlobObjTyp& blob) {
    return blob.data ? std::string(reinterpret_cast<const char*>(blob.data), blob.size) : std::string();
}

BlobObjTyp Owned(const std::string& text) {
    BYTE* data = new BYTE[text.size() ? text.size() : 1];
    std::memcpy(data, text.data(), text.size());
    return BlobObjTyp(data, static_cast<uint32_t>(text.size()), true);
}

TEST(BlobTable, IdentifiersCountFromOneAndBlobsAreNeverShared) {
    CBlobID table;
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.GetChunkSize(), 0u);
    BlobObjTyp a = Owned("same"), b = Owned("same");
    EXPECT_EQ(table.Add(a), 1u);
    EXPECT_EQ(table.Add(b), 2u);
    EXPECT_FALSE(a.owned); // the table took the data over
    EXPECT_EQ(Text(table.GetEntry(2)), "same");
    // With two entries, 0 lies just below the first identifier and 3 just above the last; both
    // give a null blob of size 0.
    for (unsigned long id : {0ul, 3ul}) {
        EXPECT_EQ(table.GetEntry(id).data, nullptr);
        EXPECT_EQ(table.GetEntry(id).size, 0u);
    }
}

TEST(BlobTable, WritesSizePrefixedEntriesAndReadsThemBack) {
    CBlobID written;
    BlobObjTyp empty, abc = Owned("abc");
    written.Add(abc);
    written.Add(empty);
    Bytes chunk(written.GetChunkSize());
    // A 16-byte chunk header, a 12-byte entry header with 3 blob bytes, then a bare 12-byte entry
    // header: 43 in all.
    ASSERT_EQ(chunk.size(), 16u + 12 + 3 + 12);
    ASSERT_TRUE(written.WriteChunk(nullptr, chunk.data()));
    // Each entry follows the blob of the one before.
    const std::pair<size_t, uint32_t> expected[] = {{0, 43},  {4, 16}, {8, 2},   {12, 27}, {16, 15},
                                                    {20, 12}, {24, 3}, {31, 12}, {35, 12}, {39, 0}};
    // Blobs are not padded: "abc" fills 28 to 30, so the second entry starts at the odd offset 31
    // and its words lie unaligned.
    for (const auto& [at, value] : expected)
        EXPECT_EQ(platform::base::LoadU32(chunk.data() + at), value) << "at " << at;
    EXPECT_EQ(std::string(chunk.begin() + 28, chunk.begin() + 31), "abc");

    CBlobID read;
    ASSERT_TRUE(read.ReadChunk(nullptr, chunk.data(), static_cast<uint32_t>(chunk.size())));
    std::fill(chunk.begin(), chunk.end(), BYTE{0}); // the table keeps its own copy
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(Text(read.GetEntry(1)), "abc");
    EXPECT_EQ(read.GetEntry(2).data, nullptr);
}

// A chunk of count entries: each given as (entry header size, blob bytes).
Bytes Chunk(uint32_t count, const std::vector<std::pair<uint32_t, std::string>>& entries) {
    Bytes out;
    // The writer puts the total size in this word and the size after the header in the fourth, 43
    // and 27 above. Both stay zero here, and reads are still expected to succeed.
    wq5test::PutU32(out, 0);
    wq5test::PutU32(out, 16);
    wq5test::PutU32(out, count);
    wq5test::PutU32(out, 0);
    for (const auto& [header, blob] : entries) {
        wq5test::PutU32(out, header + static_cast<uint32_t>(blob.size()));
        wq5test::PutU32(out, header);
        wq5test::PutU32(out, static_cast<uint32_t>(blob.size()));
        // An entry header of 20 gets 8 filler bytes. One of 8 still has its three words written,
        // and just the stored number is too small.
        out.resize(out.size() + (header > 12 ? header - 12 : 0), 0);
        wq5test::PutText(out, blob, false);
    }
    return out;
}

TEST(BlobTable, DamagedEntriesEndTheRead) {
    Bytes blobPastEnd = Chunk(2, {{12, "ab"}, {12, "cd"}});
    // The last four bytes before "cd" are its blob size; 3 claims one byte more than remains.
    wq5test::SetU32(blobPastEnd, blobPastEnd.size() - 2 - 4, 3);
    Bytes headerPastEnd = Chunk(1, {{12, ""}});
    // Offset 20 is the second word of the first entry, its header size; the chunk has just 28
    // bytes.
    wq5test::SetU32(headerPastEnd, 20, 400);
    struct Case {
        const char* what;
        Bytes data;
        bool result;
        std::vector<std::string> blobs;
    } cases[] = {
        {"entry header of 8 stops early", Chunk(3, {{12, "ab"}, {8, ""}, {12, "cd"}}), true, {"ab"}},
        {"longer entry header is skipped", Chunk(1, {{20, "xy"}}), true, {"xy"}},
        {"count past the chunk", Chunk(3, {{12, "ab"}}), false, {"ab"}},
        {"blob past the chunk", blobPastEnd, false, {"ab"}},
        {"entry header past the chunk", headerPastEnd, false, {}},
        {"no entries", Chunk(0, {}), true, {}},
    };
    for (const Case& k : cases) {
        CBlobID table;
        EXPECT_EQ(table.ReadChunk(nullptr, k.data.data(), static_cast<uint32_t>(k.data.size())), k.result)
            << k.what;
        // Entries read before the damage must stay in the table, even when the read reports
        // failure.
        std::vector<std::string> blobs;
        for (unsigned long id = 1; id <= table.GetCount(); ++id)
            blobs.push_back(Text(table.GetEntry(id)));
        EXPECT_EQ(blobs, k.blobs) << k.what;
    }
    CBlobID table;
    Bytes header = Chunk(0, {});
    // A chunk header size of 12 is below the 16 bytes of the fixed header.
    wq5test::SetU32(header, 4, 12);
    EXPECT_FALSE(table.ReadChunk(nullptr, header.data(), static_cast<uint32_t>(header.size())));
    EXPECT_FALSE(table.ReadChunk(nullptr, nullptr, 0));
}

} // namespace
