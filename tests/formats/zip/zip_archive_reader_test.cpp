#include "formats/zip/zip_archive_reader.h"

#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using wq5test::ZipEntry;
using wq5test::ZipWriter;

// The archive in a block of exactly its size, so that a read past its end is a sanitizer fault.
struct Block {
    explicit Block(const std::string& bytes)
        : size(bytes.size()), data(new BYTE[bytes.size() ? bytes.size() : 1]) {
        if (size) std::memcpy(data.get(), bytes.data(), size);
    }
    size_t size;
    std::unique_ptr<BYTE[]> data;
};

ZipEntry Entry(const std::string& name, const std::string& data, uint16_t method) {
    ZipEntry e;
    e.name = name;
    e.data = data;
    e.method = method;
    return e;
}

std::vector<std::string> Names(const CZipArchiveReader& zip) {
    std::vector<std::string> names;
    zip.GetNames(names);
    return names;
}

std::string Stored(const CZipArchiveReader& zip, int index) {
    const BYTE* data = nullptr;
    DWORD size = 0;
    if (!zip.GetStoredMember(index, &data, &size)) return "<none>";
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string Extracted(const CZipArchiveReader& zip, int index) {
    BYTE* data = reinterpret_cast<BYTE*>(1);
    DWORD size = 7;
    if (!zip.ExtractMember(index, &data, &size)) {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        return "<none>";
    }
    std::string out(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return out;
}

TEST(ZipArchiveReader, ListsStoredAndDeflatedMembersWithTheirHeaderFields) {
    const std::string text(5000, 'x');
    const std::string bytes = ZipWriter()
                                  .Add("doc.dae", "<COLLADA/>", 0)
                                  .Add("images/a.jpg", "JPEG", 0)
                                  .Add("models/big.txt", text, 8)
                                  .Finish();
    const Block block(bytes);
    CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
    ASSERT_TRUE(zip.IsValid());
    EXPECT_EQ(Names(zip), (std::vector<std::string>{"doc.dae", "images/a.jpg", "models/big.txt"}));

    const ZipMember& first = zip.Members()[0];
    EXPECT_EQ(first.headerOffset, 0u);
    EXPECT_EQ(first.dataOffset, 30u + 7u);
    EXPECT_EQ(first.size, 10u);
    EXPECT_EQ(first.storedSize, 10u);
    EXPECT_EQ(first.time, 0x6000u);
    EXPECT_EQ(first.date, 0x5A21u);
    EXPECT_EQ(zip.Members()[1].headerOffset, 30u + 7u + 10u);
    const ZipMember& big = zip.Members()[2];
    EXPECT_TRUE(big.deflated);
    EXPECT_EQ(big.size, 5000u);
    EXPECT_LT(big.storedSize, 100u);

    EXPECT_EQ(Stored(zip, 0), "<COLLADA/>");
    EXPECT_EQ(Stored(zip, 1), "JPEG");
    // The stored member's bytes are the archive's own, not a copy.
    const BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(zip.GetStoredMember(1, &data, &size));
    EXPECT_EQ(data, block.data.get() + zip.Members()[1].dataOffset);

    EXPECT_EQ(Extracted(zip, 2), text);
    // Each kind only through its own call, and nothing outside the list.
    EXPECT_EQ(Stored(zip, 2), "<none>");
    EXPECT_EQ(Extracted(zip, 0), "<none>");
    for (int index : {-1, 3, 1000}) {
        EXPECT_FALSE(zip.IsDeflated(index));
        EXPECT_EQ(Stored(zip, index), "<none>");
        EXPECT_EQ(Extracted(zip, index), "<none>");
    }
    EXPECT_FALSE(zip.IsDeflated(0));
    EXPECT_TRUE(zip.IsDeflated(2));
}

TEST(ZipArchiveReader, PinsTheLocalHeaderLayoutByteForByte) {
    // One stored member "a" holding "hi", by hand: signature, version, flags, method, time, date,
    // CRC (of "hi"), sizes, name and extra lengths, name, extra, data.
    const unsigned char bytes[] = {'P',  'K',  3,    4,    20,   0,    0,   0,   0,   0,   0x34, 0x12,
                                   0x78, 0x56, 0xAC, 0x2A, 0x93, 0xD8, 2,   0,   0,   0,   2,    0,
                                   0,    0,    1,    0,    3,    0,    'a', 'X', 'Y', 'Z', 'h',  'i'};
    const Block block(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
    ASSERT_TRUE(zip.IsValid());
    const ZipMember& m = zip.Members()[0];
    EXPECT_EQ(m.name, "a");
    EXPECT_EQ(m.time, 0x1234u);
    EXPECT_EQ(m.date, 0x5678u);
    EXPECT_EQ(m.crc32, 0xD8932AACu);
    EXPECT_EQ(m.dataOffset, 34u);
    EXPECT_EQ(Stored(zip, 0), "hi");
}

TEST(ZipArchiveReader, RefusesAMemberWhoseBytesDoNotMatchItsCrc) {
    // A KMZ as Google Earth writes one: the document and two textures, stored and deflated. One
    // flipped byte in a member's data fails that member alone, with an error that names it.
    const std::string texture(3000, 'T');
    struct Case {
        const char* member;
        bool flipInCrc; // the header's CRC is wrong instead of the data
    };
    const Case cases[] = {
        {"files/stored.png", false}, {"files/packed.png", false}, {"files/stored.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + (c.flipInCrc ? " (header CRC)" : " (data)"));
        std::string bytes = ZipWriter()
                                .Add("doc.kml", "<kml/>", 0)
                                .Add("files/stored.png", "PNG stored bytes", 0)
                                .Add("files/packed.png", texture, 8)
                                .Finish();
        const size_t header = bytes.find(c.member) - kZipLocalHeaderSize;
        const size_t data = header + kZipLocalHeaderSize + std::strlen(c.member);
        bytes[c.flipInCrc ? header + 14 : data + 3] ^= 0x01;
        const Block block(bytes);
        CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
        ASSERT_EQ(Names(zip), (std::vector<std::string>{"doc.kml", "files/stored.png", "files/packed.png"}));
        const bool storedHit = std::string(c.member) == "files/stored.png";

        EXPECT_EQ(Stored(zip, 1), storedHit ? "<none>" : "PNG stored bytes");
        if (storedHit) {
            EXPECT_NE(zip.LastError().find("files/stored.png"), std::string::npos) << zip.LastError();
            EXPECT_NE(zip.LastError().find("CRC-32"), std::string::npos) << zip.LastError();
        } else {
            EXPECT_EQ(zip.LastError(), "");
        }
        // A flipped bit in deflated data either breaks the stream or inflates to other bytes;
        // both are refused.
        EXPECT_EQ(Extracted(zip, 2), storedHit ? texture : "<none>");
        if (!storedHit) {
            EXPECT_NE(zip.LastError().find("files/packed.png"), std::string::npos) << zip.LastError();
        }
        // The undamaged members still read.
        EXPECT_EQ(Stored(zip, 0), "<kml/>");
        EXPECT_EQ(zip.LastError(), "");
    }
}

TEST(ZipArchiveReader, AbandonsOrEndsTheWalkAsTheRecordsSay) {
    ZipEntry method12;
    method12.name = "shrunk.bin";
    method12.data = "abc";
    method12.method = 12;
    ZipEntry descriptor; // sizes only in a trailing descriptor: the walk lands inside the data
    descriptor.name = "late.bin";
    descriptor.data = "some data that is no header";
    descriptor.method = 0;
    descriptor.flags = 0x0008;
    descriptor.declaredSize = 0;
    descriptor.declaredStoredSize = 0;

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    };
    const std::string good = ZipWriter().Add("a.txt", "A", 0).Finish(false);
    const Case cases[] = {
        {"empty block", "", {}},
        {"not an archive", "<COLLADA version=\"1.4\"/>", {}},
        {"method 12 empties the list", ZipWriter().Add("a.txt", "A", 0).Add(method12).Finish(), {}},
        {"data descriptor", ZipWriter().Add("a.txt", "A", 0).Add(descriptor).Finish(), {}},
        {"end record stops", ZipWriter().Add("a.txt", "A", 0).Finish(true) + good, {"a.txt"}},
        {"without central directory",
         ZipWriter().Add("a.txt", "A", 0).Add("b", "B", 8).Finish(false),
         {"a.txt", "b"}},
        {"stray bytes after the last member", good + "PK", {"a.txt"}},
        {"unknown record after a member", good + "JUNKJUNK", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Block block(c.bytes);
        CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
        EXPECT_EQ(Names(zip), c.names);
        EXPECT_EQ(zip.IsValid(), !c.names.empty());
    }
}

TEST(ZipArchiveReader, NeverReadsPastTheArchive) {
    // Every cut of a two-member archive: the members that lie completely inside stay listed, the
    // cut one is dropped, and no read leaves the block.
    const std::string whole =
        ZipWriter().Add("first.txt", "0123456789", 0).Add("second.txt", "abcdef", 8).Finish(false);
    const size_t firstEnd = 30 + 9 + 10;
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Block block(whole.substr(0, cut));
        CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
        const std::vector<std::string> names = Names(zip);
        EXPECT_EQ(names.size(), cut >= firstEnd ? 1u : 0u);
        if (!names.empty()) {
            EXPECT_EQ(Stored(zip, 0), "0123456789");
        }
    }
    // Sizes and lengths that claim more than the archive holds.
    ZipEntry longData = Entry("x.bin", "tiny", 0);
    longData.declaredStoredSize = 0xFFFFFFF0u;
    {
        const Block block(ZipWriter().Add("ok.txt", "ok", 0).Add(longData).Finish(false));
        CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
        EXPECT_EQ(Names(zip), std::vector<std::string>{"ok.txt"});
    }
    {
        std::string bytes = ZipWriter().Add("ok.txt", "ok", 0).Add("y.bin", "tiny", 0).Finish(false);
        const size_t second = 30 + 6 + 2;
        bytes[second + 28] = '\xFF'; // extra length 255 past the end
        const Block block(bytes);
        CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
        EXPECT_EQ(Names(zip), std::vector<std::string>{"ok.txt"});
    }
    // A stored member whose uncompressed size claims more than its stored bytes hands out only
    // the bytes that are there.
    ZipEntry lying = Entry("lie.txt", "abc", 0);
    lying.declaredSize = 1000;
    const Block block(ZipWriter().Add(lying).Finish(false));
    CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
    EXPECT_EQ(Stored(zip, 0), "abc");
}

TEST(ZipArchiveReader, InflatesOnlyIntoTheDeclaredSize) {
    const std::string zeros(1 << 20, '\0');
    const std::string compressed = wq5test::RawDeflate(zeros);
    ASSERT_LT(compressed.size(), 2000u); // a real high-ratio member
    ZipEntry exact = Entry("zeros.bin", zeros, 8);
    ZipEntry tooSmall = Entry("small.bin", zeros, 8);
    tooSmall.declaredSize = (1 << 20) - 1; // the stream yields more than declared
    ZipEntry tooLarge = Entry("large.bin", zeros, 8);
    tooLarge.declaredSize = (1 << 20) + 1; // the stream ends before the declared size
    ZipEntry bomb = Entry("bomb.bin", zeros, 8);
    bomb.declaredSize = 0x7FFFFFF0u; // more than any stream of this length can yield
    ZipEntry damaged = Entry("bad.bin", "hello hello hello", 8);
    ZipEntry empty = Entry("empty.bin", "", 8);

    ZipWriter writer;
    writer.Add(exact).Add(tooSmall).Add(tooLarge).Add(bomb).Add(damaged).Add(empty);
    std::string bytes = writer.Finish();
    // Spoil the deflate data of "bad.bin": a reserved block type.
    const size_t at = bytes.find("bad.bin") + 7;
    bytes[at] = '\x07';
    const Block block(bytes);
    CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
    ASSERT_EQ(zip.Members().size(), 6u);
    EXPECT_EQ(Extracted(zip, 0), zeros);
    EXPECT_EQ(Extracted(zip, 1), "<none>");
    EXPECT_EQ(Extracted(zip, 2), "<none>");
    EXPECT_EQ(Extracted(zip, 3), "<none>");
    EXPECT_EQ(Extracted(zip, 4), "<none>");
    EXPECT_EQ(Extracted(zip, 5), "");
}

TEST(ZipArchiveReader, ConvertsNamesFlaggedAsUtf8) {
    ZipEntry umlaut = Entry("h\xC3\xA4us.dae", "x", 0);
    umlaut.flags = 0x0800;
    ZipEntry invalid = Entry("\xFF.jpg", "x", 0);
    invalid.flags = 0x0800;
    ZipEntry plain = Entry("\xFF.jpg", "x", 0);
    const Block block(ZipWriter().Add(umlaut).Add(invalid).Add(plain).Finish());
    CZipArchiveReader zip(block.data.get(), static_cast<DWORD>(block.size));
    // The ANSI code page is UTF-8: a valid name comes out unchanged, a broken one gets the
    // replacement character, and an unflagged one keeps its bytes.
    EXPECT_EQ(Names(zip), (std::vector<std::string>{"h\xC3\xA4us.dae", "\xEF\xBF\xBD.jpg", "\xFF.jpg"}));
}

TEST(ZipArchiveReader, MapsAFile) {
    wq5test::TempDir dir;
    const auto path = dir.write("x.kmz", ZipWriter().Add("doc.dae", "<COLLADA/>", 8).Finish());
    CZipArchiveReader zip(path.string().c_str());
    ASSERT_TRUE(zip.IsValid());
    EXPECT_EQ(Extracted(zip, 0), "<COLLADA/>");
    CZipArchiveReader missing((dir.path() / "none.kmz").string().c_str());
    EXPECT_FALSE(missing.IsValid());
    const auto empty = dir.write("empty.kmz", "");
    CZipArchiveReader none(empty.string().c_str());
    EXPECT_FALSE(none.IsValid());
}

} // namespace
