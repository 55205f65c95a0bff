/*
 * Runs the dump program on containers written to a temporary folder and searches its output for
 * expected lines. Each run overwrites the same output file, which is read back before the next
 * run. Good, damaged and truncated contents are all listed with exit code 0; a file that is no
 * container or does not exist gives another code.
 */
#include "platform/base/little_endian.h"
#include "tests/support/qorn_writer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using wq5test::QornChunk;

// Error output is sent to the same file as normal output, which only works with 2>&1 after the
// file redirection. Only a comparison of the result with 0 is meaningful here.
int Dump(const std::filesystem::path& file, const std::filesystem::path& out) {
    return std::system(
        (std::string(WQ5_QORNDUMP) + " " + file.string() + " >" + out.string() + " 2>&1").c_str());
}

TEST(Qorndump, ListsHeaderDirectoryChecksumStateAndStrings) {
    wq5test::TempDir dir;
    QornChunk bad{29, wq5test::DataChunkData(1, {'a', 'b', 'c'})};
    bad.checksumDelta = 1;
    wq5test::QornLayout layout;
    layout.format[0] = 0xAB;
    const wq5test::Bytes bytes =
        wq5test::WriteQorn({{1, wq5test::StringChunkData({"oak", ""})}, bad, {30, {}}}, layout);
    const auto file = dir.write("a.qorn", std::string(bytes.begin(), bytes.end()));
    const auto out = dir.path() / "out.txt";
    ASSERT_EQ(Dump(file, out), 0);
    const std::string text = wq5test::ReadFileBytes(out);
    // Positions follow from the layout: 28 + 12 + 3 * 20 = 100, then 100 + 16 + 17 = 133 and 133 +
    // 16 + 19 = 168, with 16 for each chunk header. The stored checksum 315 is the real sum 314
    // plus the delta of 1.
    for (const char* line :
         {"format ab000000000000000000000000000000\nheader size 28\n", "directory: 3 chunks\n",
          "  chunk 1: 17 bytes at 100, checksum 329, verified\n",
          "  chunk 29: 19 bytes at 133, checksum 315, damaged",
          "  chunk 30: 0 bytes at 168, checksum 0, no data\n", "  string 100 \"oak\"\n  string 101 \"\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // The records of the known tables, from the chunk bytes.
    wq5test::Bytes models, extended, blobs;
    // Five header words, then two records of three ids. The 0 in the first is listed as "-", while
    // id 7 in the second names no string and is reported missing.
    for (uint32_t v : {44u, 20u, 2u, 12u, 44u, 100u, 0u, 100u, 101u, 101u, 7u})
        wq5test::PutU32(models, v);
    // Records are 20 bytes: a string id, three floats stored as their bits, and a flags word. Two
    // are announced, but only 8 bytes of the second follow.
    for (uint32_t v : {40u, 20u, 2u, 20u, 40u, 100u})
        wq5test::PutU32(extended, v);
    for (float v : {1.5f, 2.0f, 3.0f})
        wq5test::PutU32(extended, platform::base::FloatBits(v));
    for (uint32_t v : {5u, 1u, 2u}) // the second record runs past the chunk
        wq5test::PutU32(extended, v);
    // The count says 2, but the 15 payload bytes hold just the entry for "xyz".
    for (uint32_t v : {31u, 16u, 2u, 15u, 15u, 12u, 3u})
        wq5test::PutU32(blobs, v);
    wq5test::PutText(blobs, "xyz", false);
    const wq5test::Bytes tables = wq5test::WriteQorn(
        {{1, wq5test::StringChunkData({"oak.x", "elm.x"})}, {19, blobs}, {20, extended}, {21, models}});
    ASSERT_EQ(Dump(dir.write("t.qorn", std::string(tables.begin(), tables.end())), out), 0);
    const std::string listing = wq5test::ReadFileBytes(out);
    for (const char* line :
         {"table 19 (blobs): 2 entries\n  entry 1: 3 bytes\n  entry 2: runs past the chunk\n",
          "table 20 (extended model load references): 2 records of 20 bytes\n  record 0: \"oak.x\" extent "
          "1.5 2 3 "
          "flags 5\n  record 1: runs past the chunk\n",
          "table 21 (model load references): 2 records of 12 bytes\n  record 0: \"oak.x\" - \"oak.x\"\n"
          "  record 1: \"elm.x\" \"elm.x\" (string 7 missing)\n"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;

    EXPECT_NE(Dump(dir.write("b.qorn", "QORX"), out), 0);
    EXPECT_NE(Dump(dir.path() / "none.qorn", out), 0);
}

} // namespace
