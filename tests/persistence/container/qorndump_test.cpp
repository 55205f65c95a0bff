#include "tests/support/qorn_writer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using wq5test::QornChunk;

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
    for (const char* line :
         {"format ab000000000000000000000000000000\nheader size 28\n", "directory: 3 chunks\n",
          "  chunk 1: 17 bytes at 100, checksum 329, verified\n",
          "  chunk 29: 19 bytes at 133, checksum 315, damaged",
          "  chunk 30: 0 bytes at 168, checksum 0, no data\n", "  string 100 \"oak\"\n  string 101 \"\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    EXPECT_NE(Dump(dir.write("b.qorn", "QORX"), out), 0);
    EXPECT_NE(Dump(dir.path() / "none.qorn", out), 0);
}

} // namespace
