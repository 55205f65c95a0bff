// The registries' readers on hand-made bundles and translation files: what a well-formed one
// gives, and that every count, offset and size outside its table refuses the whole input.
#include "platform/catalog/core/resource_bundles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace platform::catalog::core;
using platform::base::ByteView;
using Bytes = std::vector<uint8_t>;

// High byte first. Put32 is built from it, so the bundle tables and the .qm lengths are
// big-endian: Put32 of 0x01020304 appends 01 02 03 04.
void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v >> 16));
    Put16(b, static_cast<uint16_t>(v));
}
// An entry takes 14 bytes: name offset at 0, flags at 4, child count at 6, index of the first
// child at 10. The tests damage entries by these offsets, so a change of layout here moves them.
void PutDir(Bytes& tree, uint32_t name, uint32_t count, uint32_t first) {
    Put32(tree, name), Put16(tree, 2), Put32(tree, count), Put32(tree, first);
}
// As long as a folder entry, so entry n starts at 14 * n. The payload offset sits at byte 10,
// where a folder keeps its first child.
void PutFile(Bytes& tree, uint32_t name, uint16_t flags, uint32_t data) {
    Put32(tree, name), Put16(tree, flags), Put16(tree, 0), Put16(tree, 1), Put32(tree, data);
}
// Returns where the name starts, the value that tree entries store. The length counts UTF-16 units
// and each byte becomes one unit, so a name has to be plain ASCII. Six bytes precede the text:
// "translations" takes 6 + 2 * 12 = 30, which puts a.qm at 30 and b.qm at 44.
uint32_t PutName(Bytes& names, const std::string& name) {
    const auto at = static_cast<uint32_t>(names.size());
    Put16(names, static_cast<uint16_t>(name.size()));
    Put32(names, 0);
    for (unsigned char c : name)
        Put16(names, c);
    return at;
}

// The root, the folder "translations" and two files a.qm ("AB") and b.qm (empty).
struct Fixture {
    Bytes tree, names, payload;
    Fixture() {
        const uint32_t folder = PutName(names, "translations"), a = PutName(names, "a.qm"),
                       b = PutName(names, "b.qm");
        // Children are a run of neighbouring entries: the root has one from index 1, the folder
        // two from index 2. The root's name offset 0 is also that of "translations", yet the
        // expected paths hold the folder only once, so the root's name has to stay out of them.
        PutDir(tree, 0, 1, 1);
        PutDir(tree, folder, 2, 2);
        PutFile(tree, a, 0, 0);
        // The item of a.qm fills payload bytes 0 to 5, a 4-byte length and two bytes, so this one
        // starts at 6.
        PutFile(tree, b, 0, 6);
        Put32(payload, 2), payload.push_back('A'), payload.push_back('B');
        Put32(payload, 0);
    }
    bool Read(std::vector<BundleFile>* files) const {
        return ReadBundle(ByteView(tree.data(), tree.size()), ByteView(names.data(), names.size()),
                          ByteView(payload.data(), payload.size()), files);
    }
};

TEST(Bundles, AWellFormedBundleGivesItsFilesWithTheirPathsAndTheExtentsOfItsTables) {
    const Fixture f;
    std::vector<BundleFile> files;
    ASSERT_TRUE(f.Read(&files));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, u"translations/a.qm");
    EXPECT_EQ(std::string(files[0].bytes.Data(), files[0].bytes.Data() + files[0].bytes.Size()), "AB");
    EXPECT_EQ(files[1].path, u"translations/b.qm");
    EXPECT_EQ(files[1].bytes.Size(), 0u);

    // The record holds bare pointers without sizes, so MeasureBundle has to work out from the
    // contents that the tables end at 56, 58 and 10 bytes.
    const mzComResourceRecordS record{f.tree.data(), f.names.data(), f.payload.data(), nullptr};
    size_t tree = 0, names = 0, payload = 0;
    ASSERT_TRUE(MeasureBundle(record, &tree, &names, &payload));
    EXPECT_EQ(tree, f.tree.size());
    EXPECT_EQ(names, f.names.size());
    EXPECT_EQ(payload, f.payload.size());
}

TEST(Bundles, AnythingOutsideItsTableRefusesTheBundle) {
    // Indexes are the entry's start plus the byte in it. 28 + 3 is the low byte of a.qm's name
    // offset, and 0xF0 turns 30 into 240 in a table of 58 bytes. 42 + 13 moves b.qm's data from 6
    // to 64 in a payload of 10. 14 + 6 makes the folder's count 0xFF000002, whose size in bytes no
    // longer fits 32 bits.
    struct Case {
        const char* name;
        std::function<void(Fixture&)> spoil;
    } cases[] = {
        {"no tree", [](Fixture& f) { f.tree.clear(); }},
        {"a root that is a file", [](Fixture& f) { f.tree[5] = 0; }},
        {"a child beyond the tree", [](Fixture& f) { f.tree.resize(14 * 3); }},
        {"a folder holding itself", [](Fixture& f) { f.tree[13] = 0; }},
        {"a folder whose children wrap around", [](Fixture& f) { f.tree[14 + 6] = 0xFF; }},
        {"a name beyond the table", [](Fixture& f) { f.tree[28 + 3] = 0xF0; }},
        {"a name longer than the table", [](Fixture& f) { f.names.pop_back(); }},
        {"a payload item beyond the payload", [](Fixture& f) { f.tree[42 + 13] = 0x40; }},
        {"a payload length beyond the payload", [](Fixture& f) { f.payload[3] = 0x20; }},
        {"a compressed file", [](Fixture& f) { f.tree[28 + 5] = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that damage does not add up and a refusal belongs to the
        // one change just made.
        Fixture f;
        c.spoil(f);
        std::vector<BundleFile> files;
        EXPECT_FALSE(f.Read(&files));
    }
}

TEST(Bundles, MeasuringARecordStopsAtItsLimits) {
    Fixture f;
    const mzComResourceRecordS record{f.tree.data(), f.names.data(), f.payload.data(), nullptr};
    size_t tree = 0, names = 0, payload = 0;
    f.tree[14 + 6] = 0x7F; // a folder of two billion children
    EXPECT_FALSE(MeasureBundle(record, &tree, &names, &payload));
    EXPECT_FALSE(
        MeasureBundle({nullptr, f.names.data(), f.payload.data(), nullptr}, &tree, &names, &payload));
}

// A .qm file of the given messages (tag, bytes) lists.
Bytes Qm(const std::vector<std::vector<std::pair<uint8_t, Bytes>>>& messages) {
    Bytes file = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                  0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
    Bytes body;
    for (const auto& message : messages) {
        for (const auto& [tag, bytes] : message) {
            body.push_back(tag);
            Put32(body, static_cast<uint32_t>(bytes.size()));
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
        // The end of a message is a bare tag, without the length and bytes that the other fields
        // carry.
        body.push_back(1);
    }
    // This section is 1 + 4 + 2 = 7 bytes long and follows 16 fixed bytes, which is why the cases
    // below find the messages' tag at 16 + 7 and its length in the four bytes after it.
    file.push_back(0xA7), Put32(file, 2), file.push_back('e'), file.push_back('n');
    file.push_back(0x69), Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}
Bytes Utf16(const std::u16string& s) {
    Bytes b;
    for (char16_t c : s)
        Put16(b, c);
    return b;
}
Bytes Utf8(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(QmFiles, MessagesWithoutContextAndCommentAreKeptAndMalformedFilesRefused) {
    // An empty comment or context is written as a field of length 0 and not left out, so the kept
    // messages also show that an empty field counts as none.
    const auto message = [](const std::string& source, const std::u16string& translation,
                            const std::string& context = "", const std::string& comment = "") {
        return std::vector<std::pair<uint8_t, Bytes>>{
            {3, Utf16(translation)}, {8, Utf8(comment)}, {6, Utf8(source)}, {7, Utf8(context)}};
    };
    std::unordered_map<std::u16string, std::u16string> t;
    const Bytes good = Qm({message("Zeile ", u"Line "), message("L\xC3\xA4nge", u"Length \u2205"),
                           message("Kontext", u"x", "ctx"), message("Kommentar", u"x", "", "c")});
    ASSERT_TRUE(ReadQm(ByteView(good.data(), good.size()), &t));
    EXPECT_EQ(t, (std::unordered_map<std::u16string, std::u16string>{{u"Zeile ", u"Line "},
                                                                     {u"Länge", u"Length ∅"}}));

    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"no magic", Bytes(16, 0)},
        {"a section beyond the file",
         [&] {
             Bytes f = Qm({message("a", u"b")});
             f[16 + 7 + 1] = 0x7F; // the messages' length
             return f;
         }()},
        {"an odd translation length", Qm({{{3, Bytes{0, 'b', 0}}, {6, Utf8("a")}}})},
        {"a source that is no UTF-8", Qm({message("\xC3", u"b")})},
        {"an unknown tag", Qm({{{0x55, Bytes{}}, {6, Utf8("a")}}})},
        {"a message without its end",
         [&] {
             Bytes f = Qm({message("a", u"b")});
             // Without its end tag the section would overrun the file, which is another case, so
             // the length shrinks along with it, from 24 to 23.
             f.pop_back();
             f[16 + 7 + 4] -= 1;
             return f;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadQm(ByteView(c.file.data(), c.file.size()), &t));
    }
}

} // namespace
