// The resource compiler: what it makes of a script, and the errors it names.
#include "tools/rescomp/script.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::win32::BundleEntry;
using platform::win32::ResourceKey;

// Compiles resource scripts with rescomp::Compile and checks either the bytes of the entries it
// returns or the ScriptError it throws. The round-trip test reads a ready script from the fixture
// folder; the other tests write their scripts into a TempDir first. Entry finds a result by type,
// name and language, with Id making the numeric keys and Utf16z the expected text. Byte offsets in
// the checks follow the Windows resource formats, so a change in layout shows up as a wrong byte
// at a fixed position. The last test checks the list of files read and the dependency text made
// for the build.
const std::string kFixtures = WQ5_RESOURCE_FIXTURES;

// Sets the number alone; a key for a named type such as RAW fills in name instead.
ResourceKey Id(uint16_t id) {
    ResourceKey k;
    k.id = id;
    return k;
}

// The result points into the caller's vector, so it is good only while that vector lives
// unchanged. Null means no such entry, which one check below expects.
const BundleEntry* Entry(const std::vector<BundleEntry>& entries, const ResourceKey& type,
                         const ResourceKey& name, uint16_t language) {
    for (const BundleEntry& e : entries)
        if (e.type == type && e.name == name && e.language == language) return &e;
    return nullptr;
}

// Writes each code unit low byte first and then two zero bytes, so "Hello" gives 12 bytes. Formats
// that store a length instead of a terminator must drop the last two.
std::vector<uint8_t> Utf16z(std::u16string s) {
    std::vector<uint8_t> out;
    for (char16_t c : s) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

TEST(Rescomp, TheTestScriptRoundTripsThroughItsBundle) {
    const std::vector<BundleEntry> entries = rescomp::Compile(kFixtures + "/test.rc", {});
    // Strings in two languages, in blocks of sixteen; 101 and 102 share block 7.
    ASSERT_NE(Entry(entries, Id(6), Id(7), 0x0409), nullptr);
    // Language is part of an entry's identity: both languages have a type 6 entry named 7, and
    // neither replaces the other.
    ASSERT_NE(Entry(entries, Id(6), Id(7), 0x0407), nullptr);
    // A string's block is its id / 16 + 1: 101 / 16 + 1 is 7, and 4001 / 16 + 1 is 251.
    ASSERT_NE(Entry(entries, Id(6), Id(4001 / 16 + 1), 0x0409), nullptr);
    // A block exists only for a language that has a string in it; no empty block is made to match
    // the other language.
    EXPECT_EQ(Entry(entries, Id(6), Id(4001 / 16 + 1), 0x0407), nullptr);
    const BundleEntry* block = Entry(entries, Id(6), Id(7), 0x0409);
    // Ids 96..111: 101 is the sixth ("Hello", five characters).
    std::vector<uint8_t> expected;
    // Each of the sixteen slots is a length word followed by its characters. An empty slot still
    // takes its zero length word, otherwise later ids would shift. Here that makes 32 bytes of
    // lengths, 10 for "Hello" and 50 for the 25 characters of id 102.
    for (int i = 0; i < 16; ++i) {
        const std::u16string s = i == 5 ? u"Hello" : i == 6 ? u"Goodbye, \"friend\"\tsee you" : u"";
        expected.push_back(static_cast<uint8_t>(s.size()));
        expected.push_back(0);
        std::vector<uint8_t> text = Utf16z(s);
        // The strings in a block are counted, not terminated, so the two zero bytes from Utf16z
        // are left off.
        expected.insert(expected.end(), text.begin(), text.end() - 2);
    }
    EXPECT_EQ(block->data, expected);
    // The RAW blob from its file, byte for byte, and the inline one with its WORD and DWORD.
    ResourceKey raw;
    raw.name = "RAW";
    std::ifstream file(kFixtures + "/blob.bin", std::ios::binary);
    const std::vector<uint8_t> blob((std::istreambuf_iterator<char>(file)), {});
    ASSERT_NE(Entry(entries, raw, Id(4901), 0x0409), nullptr);
    EXPECT_EQ(Entry(entries, raw, Id(4901), 0x0409)->data, blob);
    // WORD 0x0201 and DWORD 3 are stored low byte first, and the DWORD follows at offset 2 with no
    // padding to align it.
    EXPECT_EQ(Entry(entries, raw, Id(4902), 0x0409)->data,
              (std::vector<uint8_t>{0x01, 0x02, 3, 0, 0, 0, 'a', 'b', 0, 0}));
    // The menu in its classic template form.
    const BundleEntry* menu = Entry(entries, Id(4), Id(200), 0x0409);
    ASSERT_NE(menu, nullptr);
    // Four zero bytes of header, then flag 0x10 for a popup. A popup has no id word, so its text
    // follows the flags at once, while an ordinary item has an id between them.
    std::vector<uint8_t> m{0, 0, 0, 0, 0x10, 0};
    const auto append = [&](std::vector<uint8_t> v) { m.insert(m.end(), v.begin(), v.end()); };
    append(Utf16z(u"&File"));
    append({0, 0, 201, 0});
    append(Utf16z(u"&Open...\tCtrl+O"));
    // A separator is an item whose flags, id and text are all empty: three zero words.
    append({0, 0, 0, 0, 0, 0});
    // 0x81 is the end mark 0x80 plus grayed 0x01; the mark closes the popup, so the next item
    // belongs to the menu bar.
    append({0x81, 0, 202, 0});
    append(Utf16z(u"E&xit"));
    append({0x80, 0, 203, 0});
    append(Utf16z(u"&About"));
    EXPECT_EQ(menu->data, m);
    // Accelerators: 8 bytes each, the last marked.
    const BundleEntry* keys = Entry(entries, Id(9), Id(300), 0x0409);
    ASSERT_NE(keys, nullptr);
    // Flags 0x09 are virtual key 0x01 plus Ctrl 0x08. The last key has only the end mark, so its
    // 17 is a character code, Ctrl+Q, and not a virtual key.
    EXPECT_EQ(keys->data, (std::vector<uint8_t>{0x09, 0, 'O', 0, 201,  0, 0,  0, 0x01, 0, 0x70, 0,
                                                203,  0, 0,   0, 0x80, 0, 17, 0, 202,  0, 0,    0}));
    // An icon is a group with one image; the cursor's image starts with its hot spot.
    const BundleEntry* group = Entry(entries, Id(14), Id(400), 0x0409);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->data.size(), 6u + 14u);
    EXPECT_EQ(group->data[6], 16);
    const BundleEntry* cursorGroup = Entry(entries, Id(12), Id(401), 0x0409);
    ASSERT_NE(cursorGroup, nullptr);
    // The image id is the last word of the 14-byte group entry, at 6 + 12 = 18. The image is found
    // through its group, so the test does not depend on which number the compiler gave it.
    const uint16_t cursorId = static_cast<uint16_t>(cursorGroup->data[18] | (cursorGroup->data[19] << 8));
    const BundleEntry* cursor = Entry(entries, Id(1), Id(cursorId), 0x0409);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->data[0], 15);
    EXPECT_EQ(cursor->data[2], 15);
    // The dialog keeps the extended binary form: version 1, signature 0xFFFF, four controls.
    const BundleEntry* dialog = Entry(entries, Id(5), Id(500), 0x0409);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->data[0], 1);
    EXPECT_EQ(dialog->data[2], 0xFF);
    EXPECT_EQ(dialog->data[3], 0xFF);
    // The item count follows version, signature, help id, extended style and style: 2 + 2 + 4 + 4
    // + 4 = 16.
    EXPECT_EQ(dialog->data[16], 4);

    // The bundle itself: read back and written again, it is the same bytes.
    const std::vector<uint8_t> bundle = platform::win32::WriteBundle(entries);
    platform::win32::BundleView view;
    ASSERT_TRUE(platform::win32::ReadBundle(bundle.data(), bundle.size(), &view));
    std::vector<BundleEntry> back;
    for (const auto& e : view.entries)
        back.push_back({e.type, e.name, e.language, std::vector<uint8_t>(e.data, e.data + e.size)});
    EXPECT_EQ(platform::win32::WriteBundle(back), bundle);
    // Cut short anywhere, it is refused.
    for (size_t cut : {size_t{7}, size_t{20}, size_t{40}, bundle.size() - 1})
        EXPECT_FALSE(platform::win32::ReadBundle(bundle.data(), cut, &view)) << cut;
}

TEST(Rescomp, ErrorsNameTheFileAndLine) {
    wq5test::TempDir dir;
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    // Parentheses and signs nested deep enough to end the compiler's recursion.
    const std::string deepValue =
        "#define X " + std::string(30000, '(') + "1" + std::string(30000, ')') + "\n";
    // The case table keeps only pointers to script text, so this string and deepValue must outlive
    // it.
    const std::string deepTerm = "1 DIALOGEX 0, 0, " + std::string(30000, '-') + "1, 10\nBEGIN\nEND\n";
    // The line is where the fault lies, not where reading stopped: a repeated string is reported
    // at its second definition, and an unclosed #if at the #if itself.
    const std::vector<Case> cases = {
        {deepValue.c_str(), 1, "nests too deeply"},
        {deepTerm.c_str(), 1, "nests too deeply"},
        {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", 4, "defined twice"},
        {"1 MENU\nBEGIN\n  MENUITEM \"x\" 5\n  POPUP 7\nEND\n", 4, "expected a string"},
        {"\n\n1 ICON \"missing.png\"\n", 3, "cannot find the file"},
        {"#include \"nothere.h\"\n", 1, "cannot find the included file"},
        {"1 RAW\nBEGIN\n 70000\nEND\n", 3, "16 bits"},
        {"STRINGTABLE\nBEGIN\n 1 \"open\n", 3, "string not closed"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  WIDGET \"x\", 1, 0, 0, 1, 1\nEND\n", 3, "unknown control"},
        {"1 MENU\nBEGIN\n  MENUITEM \"x\", UNDEFINED_ID\nEND\n", 3, "unknown name"},
        {"#if 1\n1 RAW \"a\"\n", 1, "#if without #endif"},
        {"331 JPEG\nBEGIN\n FEATURES 3\n MASK 1\nEND\n", 4, "one mask"},
        {"331 JPEG\nBEGIN\n FEATURES 3\n RUN -1, 2\nEND\n", 4, "out of range"},
        {"331 JPEG\nBEGIN\n FEATURES 3\n LAYOUT 1\nEND\n", 4, "expected FEATURES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string path = (dir.path() / "bad.rc").string();
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before Compile opens it. Opening also truncates, which lets every case reuse one path.
        std::ofstream(path) << c.script;
        try {
            rescomp::Compile(path, {});
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "compiled";
        } catch (const rescomp::ScriptError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(path + ":" + std::to_string(c.line) + ":", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(Rescomp, HeadersGiveTheirDefinesAndNothingElse) {
    wq5test::TempDir dir;
    std::ofstream(dir.path() / "ids.h") << "#pragma once\n#define A_ID 7 // seven\nstruct X { int y; };\n"
                                        << "#define B_ID (A_ID + 1)\n#define MACRO(x) x\n";
    std::ofstream(dir.path() / "r.rc")
        << "#include \"ids.h\"\nSTRINGTABLE\nBEGIN\n A_ID \"a\"\n B_ID \"b\"\nEND\n";
    const auto entries = rescomp::Compile((dir.path() / "r.rc").string(), {});
    // Ids 7 and 8 both fall in block 1, hence a single entry; it also shows that the struct and
    // the function-like macro produced nothing. Slots 0 to 6 are empty at two bytes each, which
    // puts the length of string 7 at byte 14.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data[2 * 7 + 0], 1); // string 7: one character
}

TEST(Rescomp, AGivenControlKindReplacesTheStatementsOwn) {
    // One control per dialog, so its style is the only item's: the extended template without
    // font, menu, class or caption is 32 bytes, and the item starts with its help id and
    // extended style.
    struct Case {
        const char* statement;
        uint32_t style; // without WS_CHILD | WS_VISIBLE
    };
    // Control kinds are numbers, not flags, so joining them with OR would give a third kind: radio
    // button 4 with auto radio button 9 makes 0xD. True flags are added to the defaults, and NOT
    // takes a default away.
    const std::vector<Case> cases = {
        {"COMBOBOX 1, 0, 0, 10, 10", 0x10000 | 0x1},                                // CBS_SIMPLE
        {"COMBOBOX 1, 0, 0, 10, 10, CBS_DROPDOWN", 0x10000 | 0x2},                  // not 3
        {"COMBOBOX 1, 0, 0, 10, 10, CBS_DROPDOWNLIST | CBS_SORT", 0x10000 | 0x103}, //
        {"COMBOBOX 1, 0, 0, 10, 10, CBS_SORT | WS_VSCROLL", 0x10000 | 0x00200000 | 0x101},
        {"RADIOBUTTON \"r\", 1, 0, 0, 10, 10, BS_AUTORADIOBUTTON", 0x9},       // not 0xD
        {"DEFPUSHBUTTON \"d\", 1, 0, 0, 10, 10, BS_OWNERDRAW", 0x10000 | 0xB}, //
        {"PUSHBUTTON \"p\", 1, 0, 0, 10, 10, BS_MULTILINE", 0x10000 | 0x2000}, // no kind
        {"RTEXT \"t\", 1, 0, 0, 10, 10, SS_CENTER", 0x20000 | 0x1},            // not SS_ICON
        {"LTEXT \"t\", 1, 0, 0, 10, 10, SS_NOTIFY", 0x20000 | 0x100},          //
        {"EDITTEXT 1, 0, 0, 10, 10, ES_RIGHT | ES_AUTOHSCROLL", 0x00800000 | 0x10000 | 0x82},
        {"EDITTEXT 1, 0, 0, 10, 10, ES_MULTILINE | NOT WS_BORDER", 0x10000 | 0x4}, //
        {"LISTBOX 1, 0, 0, 10, 10, LBS_SORT", 0x00800000 | 0x1 | 0x2},             // flags add
        {"LISTBOX 1, 0, 0, 10, 10, NOT LBS_NOTIFY | LBS_HASSTRINGS", 0x00800000 | 0x40},
    };
    wq5test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string path = (dir.path() / "k.rc").string();
        std::ofstream(path) << "1 DIALOG 0, 0, 50, 50\nSTYLE WS_POPUP\nBEGIN\n  " << c.statement << "\nEND\n";
        const std::vector<BundleEntry> entries = rescomp::Compile(path, {});
        const BundleEntry* dialog = Entry(entries, Id(5), Id(1), 0x0409);
        ASSERT_NE(dialog, nullptr);
        // The style lies at 32 + 4 + 4 = 40 and is four bytes long, so the reads below need 44.
        ASSERT_GE(dialog->data.size(), 44u);
        const std::vector<uint8_t>& d = dialog->data;
        ASSERT_EQ(d[16] | (d[17] << 8), 1); // one item
        // The top byte is widened before the shift, since a value of 0x80 or more shifted by 24
        // does not fit an int.
        const uint32_t style = d[40] | (d[41] << 8) | (d[42] << 16) | static_cast<uint32_t>(d[43]) << 24;
        EXPECT_EQ(style, 0x50000000u | c.style) << std::hex << style;
    }
}

} // namespace

// The build reruns the compiler from the files it names: every file the script made it read,
// wherever it was found, once, and nothing it only looked for.
TEST(Rescomp, NamesEveryFileItReadForTheBuild) {
    wq5test::TempDir dir;
    const std::filesystem::path shared = dir.path() / "shared", images = dir.path() / "my images";
    std::filesystem::create_directories(images);
    std::filesystem::copy_file(std::filesystem::path(kFixtures) / "stripes.png", images / "stripes.png");
    dir.write("shared/ids.h", "#define IDD_SMALL 100\n");
    dir.write("shared/small.rc", "#include \"ids.h\"\nIDD_SMALL RCDATA \"blob.bin\"\n");
    dir.write("shared/blob.bin", "xyz");
    const std::filesystem::path script =
        dir.write("app/app.rc", "#include \"small.rc\"\n#include \"ids.h\"\n7 BITMAP \"stripes.png\"\n"
                                "8 BITMAP \"stripes.png\"\n");
    std::vector<std::string> read;
    rescomp::Options options;
    // The second folder does not exist; it must neither stop the search nor appear in the list.
    options.includeDirs = {shared.string(), (dir.path() / "nothing").string(), images.string()};
    options.filesRead = &read;
    const std::vector<BundleEntry> entries = rescomp::Compile(script.string(), options);
    EXPECT_EQ(entries.size(), 3u);
    // The order is that of first reading. ids.h and stripes.png are each used twice but listed
    // once, and app.rc, given by the caller, is not listed.
    EXPECT_EQ(read,
              (std::vector<std::string>{(shared / "small.rc").string(), (shared / "ids.h").string(),
                                        (shared / "blob.bin").string(), (images / "stripes.png").string()}));

    // Make syntax: a space or # takes a backslash, and a dollar sign is doubled.
    EXPECT_EQ(rescomp::DepfileText("out/a b.res", {"app.rc", "my images/x#1.png", "cost$.bin"}),
              "out/a\\ b.res: \\\n  app.rc \\\n  my\\ images/x\\#1.png \\\n  cost$$.bin\n");
    EXPECT_EQ(rescomp::DepfileText("x.res", {}), "x.res:\n");
}
