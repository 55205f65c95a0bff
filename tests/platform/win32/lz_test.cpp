#include "platform/win32/lz.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::win32::ExpandSzdd;
using platform::win32::SzddResult;

namespace {

// The SZDD header for `length` expanded bytes, followed by `body`.
std::string Szdd(uint32_t length, const std::string& body, char mode = 'A') {
    std::string s("SZDD\x88\xF0\x27\x33", 8);
    s += mode;
    s += '\0';
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((length >> (8 * i)) & 0xFF);
    return s + body;
}

SzddResult Expand(const std::string& file, std::string* out) {
    std::vector<uint8_t> bytes;
    auto r = ExpandSzdd(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &bytes);
    out->assign(bytes.begin(), bytes.end());
    return r;
}

// Expands `source` into `target` through the LZ calls; the LZCopy result or the open error.
LONG CopyThroughLz(const fs::path& source, const fs::path& target) {
    OFSTRUCT of{};
    INT s = LZOpenFileA(source.c_str(), &of, OF_READ);
    if (s < 0) return s;
    INT t = LZOpenFileA(target.c_str(), &of, OF_CREATE | OF_WRITE);
    EXPECT_GE(t, 0);
    LONG r = LZCopy(s, t);
    LZClose(s);
    LZClose(t);
    return r;
}

} // namespace

TEST(Szdd, HandMadeStreamsExpand) {
    struct Case {
        const char* name;
        std::string body;
        std::string expanded;
    } cases[] = {
        {"literals only",
         std::string("\x07"
                     "abc",
                     4),
         "abc"},
        // "abc" at 4080, then 6 bytes from 4080 (0xFF0: low byte F0, high nibble F, count 6-3).
        {"back-reference",
         std::string("\x07"
                     "abc"
                     "\xF0\xF3",
                     6),
         "abcabcabc"},
        {"reference overlapping its own output",
         std::string("\x01"
                     "a"
                     "\xF0\xF2",
                     4),
         "aaaaaa"},
        {"reference into the initial blanks",
         std::string("\x02"
                     "\x00\x01"
                     "x",
                     4),
         "    x"},
        // 18 literals run the write position past the end of the window; 4 bytes from 4094
        // read "EF" at its end and "GH" at its start.
        {"reference across the window's end",
         std::string("\xFF"
                     "01234567"
                     "\xFF"
                     "89ABCDEF"
                     "\x03"
                     "GH"
                     "\xFE\xF1",
                     23),
         "0123456789ABCDEFGHEFGH"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(Expand(Szdd(static_cast<uint32_t>(c.expanded.size()), c.body), &out), SzddResult::Ok)
            << c.name;
        EXPECT_EQ(out, c.expanded) << c.name;
    }
}

TEST(Szdd, DamagedFilesAreRefusedWithoutOutput) {
    const std::string good = Szdd(9, std::string("\x07"
                                                 "abc"
                                                 "\xF0\xF3",
                                                 6));
    std::string wrongMagic = good;
    wrongMagic[5] = 0x00;
    struct Case {
        const char* name;
        std::string file;
        SzddResult result;
        INT lzError;
    } cases[] = {
        {"wrong signature", wrongMagic, SzddResult::BadSignature, LZERROR_BADVALUE},
        {"not compressed", "plain text, not compressed", SzddResult::BadSignature, LZERROR_BADVALUE},
        {"mode other than A", Szdd(9, good.substr(14), 'B'), SzddResult::UnknownMode, LZERROR_UNKNOWNALG},
        {"cut header", good.substr(0, 12), SzddResult::Truncated, LZERROR_READ},
        {"cut inside a reference", good.substr(0, good.size() - 1), SzddResult::Truncated, LZERROR_READ},
        {"cut at a token", good.substr(0, good.size() - 2), SzddResult::Truncated, LZERROR_READ},
        {"length beyond any expansion", Szdd(0xFFFFFFFF, good.substr(14)), SzddResult::Truncated,
         LZERROR_READ},
    };
    wq5test::TempDir dir;
    for (const auto& c : cases) {
        std::string out = "untouched";
        std::vector<uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(ExpandSzdd(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), &bytes),
                  c.result)
            << c.name;
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << c.name;
        auto source = dir.write("in.bin", c.file);
        auto target = dir.write("out.bin", "previous");
        EXPECT_EQ(CopyThroughLz(source, target), c.lzError) << c.name;
        // The source is refused at its open, before the target is opened: the target is intact.
        EXPECT_EQ(wq5test::ReadFileBytes(target), "previous") << c.name;
    }
}

TEST(Szdd, LzReadAndLzCopyDeliverTheExpansion) {
    wq5test::TempDir dir;
    auto source = dir.write("a.bi_", Szdd(9, std::string("\x07"
                                                         "abc"
                                                         "\xF0\xF3",
                                                         6)));
    OFSTRUCT of{};
    INT s = LZOpenFileA(source.c_str(), &of, OF_READ);
    ASSERT_GE(s, 0);
    EXPECT_EQ(of.cBytes, sizeof of);
    EXPECT_EQ(std::string(of.szPathName), source.string());
    char buf[16] = {};
    EXPECT_EQ(LZRead(s, buf, 4), 4);
    EXPECT_EQ(LZRead(s, buf + 4, 16), 5);
    EXPECT_EQ(LZRead(s, buf, 16), 0);
    EXPECT_EQ(std::string(buf, 9), "abcabcabc");
    EXPECT_EQ(LZRead(s, buf, -1), LZERROR_BADVALUE);
    EXPECT_EQ(LZCopy(s, s), LZERROR_BADOUTHANDLE);
    EXPECT_EQ(LZCopy(12345678, s), LZERROR_BADINHANDLE);
    LZClose(s);
    EXPECT_EQ(LZRead(s, buf, 1), LZERROR_BADINHANDLE);
    EXPECT_EQ(LZOpenFileA((dir.path() / "missing").c_str(), &of, OF_READ), LZERROR_BADINHANDLE);
}

TEST(Szdd, FilesCompressedByMscompressExpandToTheOriginal) {
    if (std::system("command -v mscompress >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mscompress is not installed (Debian package mscompress, see tools/packages.txt)";
    // Text with repeats, random bytes, long runs and an empty file.
    std::mt19937 rng(51);
    std::string text, noise, runs;
    for (int i = 0; i < 4000; ++i)
        text += "line " + std::to_string(i % 97) + " of the sample text\n";
    for (int i = 0; i < 70000; ++i)
        noise += static_cast<char>(rng() & 0xFF);
    for (int i = 0; i < 50; ++i)
        runs += std::string(static_cast<size_t>(rng() % 3000), static_cast<char>('a' + i % 26));
    wq5test::TempDir dir;
    for (const auto& [name, content] : {std::pair<std::string, std::string>{"text.txt", text},
                                        {"noise.bin", noise},
                                        {"runs.txt", runs},
                                        {"empty.txt", ""}}) {
        auto original = dir.write(name, content);
        const std::string cmd =
            "cd '" + dir.path().string() + "' && mscompress '" + name + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
        auto compressed = dir.path() / (name + "_");
        ASSERT_TRUE(fs::exists(compressed)) << name;
        auto target = dir.path() / (name + ".out");
        EXPECT_EQ(CopyThroughLz(compressed, target), static_cast<LONG>(content.size())) << name;
        EXPECT_EQ(wq5test::ReadFileBytes(target), content) << name;
    }
}
