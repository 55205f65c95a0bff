// The translation bundles as the build packs them: the rcc layout of version 1 with fourteen .qm
// files, byte for byte what Debian's rcc and lrelease make of the same catalogue sources; and
// every literal the code translates has its English entry.
#include "plugin/geomcore/resources/module_resources.h"
#include "tests/support/temp_dir.h"
#include "tools/qmpack/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Assembles four bytes, most significant first, so 0, 0, 1, 2 give 258. Each byte is widened to
// uint32_t before its shift, which keeps the shift by 24 out of signed arithmetic. Reading through
// at() makes an offset beyond a short table throw instead of reading foreign memory.
uint32_t Be32(const Bytes& b, size_t at) {
    return uint32_t{b.at(at)} << 24 | uint32_t{b.at(at + 1)} << 16 | uint32_t{b.at(at + 2)} << 8 |
           b.at(at + 3);
}
// The shift works on an int, so the cast brings the value back to 16 bits; 0 and 14 give 14.
uint16_t Be16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1));
}

// The tree's entries are 14 bytes each and refer to the other two tables by byte offset, so the
// three belong to one bundle and must not be mixed.
struct Tables {
    Bytes tree, names, payload;
};

// The record holds bare pointers and the sizes stand beside it, so pointer and size are joined
// here into vectors whose at() checks the bounds.
Tables TablesOf(const translationBundleS& bundle) {
    const auto copy = [](const unsigned char* p, size_t n) { return Bytes(p, p + n); };
    return {copy(bundle.record.tree, bundle.treeSize), copy(bundle.record.names, bundle.namesSize),
            copy(bundle.record.payload, bundle.payloadSize)};
}

// A name is stored as a 16-bit length, a 32-bit hash and then its 16-bit characters, which
// therefore begin at offset + 6. Each character is narrowed to a char, enough for the ASCII names
// compared here. "translations" takes 6 + 2 * 12 = 30 bytes.
std::string NameAt(const Bytes& names, uint32_t offset) {
    std::string name;
    for (uint16_t i = 0, n = Be16(names, offset); i < n; ++i)
        name += static_cast<char>(Be16(names, offset + 6 + 2u * i));
    return name;
}

// Splits the list given by the build at white space, so repeated blanks make no empty language.
std::vector<std::string> Languages() {
    std::vector<std::string> out;
    std::stringstream list(WQ5_TEST_LANGUAGES);
    for (std::string language; list >> language;)
        out.push_back(language);
    return out;
}

// The files of the bundle by name, read through the tree.
std::map<std::string, Bytes> FilesOf(const Tables& t) {
    std::map<std::string, Bytes> files;
    // Entry 1, the folder, starts at byte 14; its child count lies at +6 and the index of its
    // first child at +10. With 14 children from index 2 the loop visits entries 2 to 15.
    const uint32_t count = Be32(t.tree, 14 + 6), first = Be32(t.tree, 14 + 10);
    for (uint32_t i = first; i < first + count; ++i) {
        const size_t at = 14u * i;
        // A file entry has its name's offset at +0 and its payload offset at +10. The payload item
        // begins with its own 32-bit length, hence the + 4 before the content.
        const uint32_t data = Be32(t.tree, at + 10), length = Be32(t.payload, data);
        files[NameAt(t.names, Be32(t.tree, at))] =
            Bytes(t.payload.begin() + data + 4, t.payload.begin() + data + 4 + length);
    }
    return files;
}

// A file that cannot be opened yields an empty vector, which the size checks or comparisons of the
// callers then report.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The commands go through a shell, where the quotes keep a path with blanks as one argument.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Both tests of the bundles run over this list, so a bundle added here is checked for its layout
// and against the Qt tools alike.
const translationBundleS* Bundles[] = {&moduleTranslationBundle(), &vorOruTranslationBundle()};

TEST(Bundles, HoldTheRootAFolderAndFourteenTranslationFilesInBigEndianFields) {
    for (const translationBundleS* bundle : Bundles) {
        SCOPED_TRACE(bundle->domain);
        EXPECT_EQ(bundle->record.end, nullptr);
        const Tables t = TablesOf(*bundle);
        // The root, the folder and 14 files make 16 entries, 224 bytes. It is an ASSERT because
        // the reads below count on entries up to 15.
        ASSERT_EQ(t.tree.size(), 14u * 16);
        // The fields in order: four bytes of name offset, two of flags (2 marks a folder), four of
        // child count and four for the index of the first child.
        EXPECT_EQ(Bytes(t.tree.begin(), t.tree.begin() + 14),
                  (Bytes{0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1}))
            << "the root: a folder with one child, entry 1";
        EXPECT_EQ(NameAt(t.names, Be32(t.tree, 14)), "translations");
        EXPECT_EQ(Be16(t.tree, 14 + 4), 2) << "a folder";
        EXPECT_EQ(Be32(t.tree, 14 + 6), 14u);
        EXPECT_EQ(Be32(t.tree, 14 + 10), 2u);

        // The files, each with its name's hash, sorted by it; their payload items fill the payload.
        std::set<std::string> names;
        // Starting from 0 lets the first file pass, and EXPECT_GE lets two names with equal hashes
        // stand side by side. Qt looks names up by binary search over the hashes, so an unsorted
        // folder would hide files.
        uint32_t lastHash = 0;
        size_t payloadBytes = 0;
        for (uint32_t i = 2; i < 16; ++i) {
            const size_t at = 14u * i;
            const uint32_t nameAt = Be32(t.tree, at);
            const std::string name = NameAt(t.names, nameAt);
            uint32_t hash = 0;
            // Qt's resource name hash: shift by four bits, add the character, fold the top four
            // bits back in and keep 28 bits. "ab" gives 0x61, then 0x610 + 0x62 = 0x672. The
            // characters are taken as unsigned so that none is added as a negative number.
            for (unsigned char c : name)
                hash = ((hash << 4) + c) ^ ((((hash << 4) + c) & 0xF0000000u) >> 23), hash &= 0x0FFFFFFFu;
            // The stored hash follows the two length bytes of the name.
            EXPECT_EQ(Be32(t.names, nameAt + 2), hash) << name;
            EXPECT_GE(hash, lastHash) << name;
            lastHash = hash;
            EXPECT_EQ(Be16(t.tree, at + 4), 0) << "a stored file";
            const uint32_t data = Be32(t.tree, at + 10);
            // Stops the test before the length of an item is read from beyond the payload.
            ASSERT_LE(data + 4u, t.payload.size());
            // Each item counts its four length bytes and its content. If the sum differs from the
            // payload's size, there are bytes no file refers to, or items that overlap.
            payloadBytes += 4 + Be32(t.payload, data);
            // A set, so a name that occurs twice leaves too few names and fails the comparison
            // with the expected ones.
            names.insert(name);
        }
        EXPECT_EQ(payloadBytes, t.payload.size());
        std::set<std::string> expected;
        for (const std::string& language : Languages())
            expected.insert(std::string(bundle->domain) + "_" + language + ".qm");
        EXPECT_EQ(names, expected);
        // The size is tested first, so the two bytes are not read from an empty file.
        for (const auto& [name, bytes] : FilesOf(t))
            EXPECT_TRUE(bytes.size() > 16 && bytes[0] == 0x3C && bytes[1] == 0xB8) << name << ": a .qm file";
    }
}

// Rebuilds each bundle in a scratch folder: lrelease compiles one .qm per language, rcc packs
// them, and the sections of the packed file are compared with the tables built into the code. A
// catalogue edited without regenerating the bundle fails here.
TEST(Bundles, AreWhatDebiansRccAndLreleaseMakeOfTheCatalogueSources) {
    // Missing tools fail the test rather than skipping it, so the comparison cannot drop out
    // unnoticed.
    ASSERT_TRUE(fs::exists(WQ5_TEST_RCC) && fs::exists(WQ5_TEST_LRELEASE))
        << "make deps installs the Qt tools";
    // Keyed by domain; a bundle whose domain has no entry here makes at() throw below.
    const std::map<std::string, std::string> english = {{moduleTranslationDomain(), "cadlink_en.ts"},
                                                        {"VorOruStatic_md", "VorOruStatic_md_en.ts"}};
    for (const translationBundleS* bundle : Bundles) {
        SCOPED_TRACE(bundle->domain);
        // A folder for each bundle, so that rcc cannot pick up files left by the one before.
        wq5test::TempDir dir;
        const fs::path catalogues = WQ5_TEST_CATALOGUES;
        std::ostringstream qrc;
        qrc << "<!DOCTYPE RCC><RCC version=\"1.0\"><qresource prefix=\"/translations\">\n";
        for (const std::string& language : Languages()) {
            const std::string file = std::string(bundle->domain) + "_" + language + ".qm";
            // German has its own source, which both bundles share; every other language is
            // compiled from the English source of the domain.
            const fs::path source = catalogues / (language == "de" ? "de.ts" : english.at(bundle->domain));
            const std::string command = Quoted(WQ5_TEST_LRELEASE) + " -silent " + Quoted(source) + " -qm " +
                                        Quoted(dir.path() / file) + " >/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            // rcc resolves the file relative to the .qrc, which lies in the same folder; the order
            // of the entries does not matter, as rcc sorts by hash.
            qrc << "<file alias=\"" << file << "\">" << file << "</file>\n";
        }
        qrc << "</qresource></RCC>\n";
        // The temporary stream is closed at the end of the statement, so the whole text is on disk
        // before rcc starts.
        std::ofstream(dir.path() / "bundle.qrc") << qrc.str();
        // Version 1 has the 14-byte entries that the tables use; later versions append a
        // modification time to each. Without compression the items hold the .qm bytes as they are.
        const std::string command = Quoted(WQ5_TEST_RCC) + " --format-version 1 --binary --no-compress " +
                                    Quoted(dir.path() / "bundle.qrc") + " -o " +
                                    Quoted(dir.path() / "bundle.rcc");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        // The binary form: "qres", the version, the offsets of tree, payload and names.
        const Bytes rcc = ReadFile(dir.path() / "bundle.rcc");
        // Five fields of four bytes, all read below.
        ASSERT_GE(rcc.size(), 20u);
        ASSERT_EQ(Be32(rcc, 4), 1u);
        const uint32_t tree = Be32(rcc, 8), data = Be32(rcc, 12), names = Be32(rcc, 16);
        // In the file the payload comes first, then the names, then the tree, unlike the order of
        // the offsets in the header. Each section ends where the next begins, so this order must
        // hold before the ranges below are formed.
        ASSERT_TRUE(data <= names && names <= tree && tree <= rcc.size());
        const Tables ours = TablesOf(*bundle);
        const std::map<std::string, Bytes> files = FilesOf(ours);
        for (const std::string& language : Languages()) {
            const std::string file = std::string(bundle->domain) + "_" + language + ".qm";
            // Compared file by file before the whole tables, so that a difference is reported with
            // the name of its translation.
            EXPECT_EQ(files.at(file), ReadFile(dir.path() / file)) << file;
        }
        EXPECT_EQ(ours.payload, Bytes(rcc.begin() + data, rcc.begin() + names));
        EXPECT_EQ(ours.names, Bytes(rcc.begin() + names, rcc.begin() + tree));
        EXPECT_EQ(ours.tree, Bytes(rcc.begin() + tree, rcc.end()));
    }
}

// The literal of a call `function("...")` at `at` (just after the name), C escapes resolved.
bool LiteralAt(const std::string& text, size_t at, std::string* literal) {
    // `at` is the function's own copy; the lambda moves it along and never past the end of the
    // text.
    const auto skipSpace = [&] {
        while (at < text.size() && isspace(static_cast<unsigned char>(text[at])))
            ++at;
    };
    skipSpace();
    // The bound is tested before the character is read, and the increment steps over the
    // parenthesis that matched.
    if (at >= text.size() || text[at++] != '(') return false;
    skipSpace();
    if (at >= text.size() || text[at++] != '"') return false;
    literal->clear();
    for (; at < text.size() && text[at] != '"'; ++at) {
        // A backslash that is the very last character of the text has nothing to escape and is
        // taken as it is.
        if (text[at] != '\\' || at + 1 == text.size()) {
            *literal += text[at];
            continue;
        }
        // Apart from \n and \t the escaped character stands for itself, which covers \" and \\. So
        // a\"b in the source is read as a"b.
        const char e = text[++at];
        *literal += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    if (at >= text.size()) return false;
    ++at;
    skipSpace();
    // The literal must be the whole argument list. A second argument or an adjacent literal, as in
    // f("a" "b"), is refused.
    return at < text.size() && text[at] == ')';
}

// The literals of calls of the function in the plug-in's sources (tests, benchmarks and fuzz targets
// are not shipped).
std::set<std::string> LiteralsOf(const std::string& function) {
    std::set<std::string> found;
    const fs::path root = WQ5_SOURCE_DIR;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // The first part of the path below the root. The exclusions therefore apply to top-level
        // folders only; a folder named tests deeper down is still scanned.
        const std::string top = fs::relative(it->path(), root).begin()->string();
        if (it->is_directory() && (top.starts_with(".") || top.starts_with("build") || top == "tests" ||
                                   top == "bench" || top == "fuzz")) {
            // Must come before the loop's increment, which would otherwise descend into the
            // folder.
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(it->path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (size_t at = text.find(function); at != std::string::npos; at = text.find(function, at + 1)) {
            // Keeps a longer name that merely ends in the function's name from matching. What
            // follows needs no such test, since LiteralAt insists on the parenthesis.
            const bool partOfName =
                at > 0 && (isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
            std::string literal;
            if (!partOfName && LiteralAt(text, at + function.size(), &literal)) found.insert(literal);
        }
    }
    return found;
}

// A catalogue that cannot be read is reported here, but the caller goes on with whatever entries
// were obtained.
std::set<std::string> SourcesOf(const std::string& catalogue) {
    std::ifstream in(fs::path(WQ5_TEST_CATALOGUES) / catalogue, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    qmpack::Catalogue c;
    std::string error;
    EXPECT_TRUE(qmpack::ReadCatalogue(text, &c, &error)) << error;
    std::set<std::string> sources;
    for (const qmpack::Message& m : c.messages)
        sources.insert(m.source);
    return sources;
}

TEST(Catalogues, EveryTranslatedLiteralOfTheCodeHasAnEnglishEntry) {
    struct Case {
        const char* function;
        const char* catalogue;
    } cases[] = {{"zTR", "cadlink_en.ts"}, {"translateVorOruText", "VorOruStatic_md_en.ts"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const std::set<std::string> literals = LiteralsOf(c.function), entries = SourcesOf(c.catalogue);
        // Without a known literal to find, a scan of the wrong folder would give an empty set and
        // the loop below would pass. Only the zTR case has such a literal; for the other function
        // the condition holds at once.
        EXPECT_TRUE(literals.count("Fehler in ") || std::string(c.function) != "zTR")
            << "the scan finds the code";
        for (const std::string& literal : literals)
            EXPECT_TRUE(entries.count(literal))
                << "no English entry for \"" << literal << "\" in " << c.catalogue;
    }
}

// The framework's resource identifiers the plug-in's sources name: a literal "Msg_", letters or
// digits, "_" and digits ("Msg_placement_025").
std::set<std::string> ResourceIdentifiers() {
    // `at` is the position of the opening quote, so the identifier begins one further on.
    const auto identifierAt = [](const std::string& text, size_t at, std::string* id) {
        size_t end = at + 1;
        while (end < text.size() && (isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        // The run of letters, digits and underscores has to end at the closing quote; a literal
        // with more text after it is no identifier.
        if (end >= text.size() || text[end] != '"') return false;
        *id = text.substr(at + 1, end - at - 1);
        const size_t underscore = id->rfind('_');
        // In "Msg_placement_025" the last underscore is at 13. "Msg_025" has it at 3 and
        // "Msg__025" at 4, so both lack the middle part and are refused, as is a name that ends in
        // the underscore.
        if (underscore <= 4 || underscore + 1 == id->size()) return false;
        for (size_t k = underscore + 1; k < id->size(); ++k)
            if (!isdigit(static_cast<unsigned char>((*id)[k]))) return false;
        return true;
    };
    std::set<std::string> found;
    const fs::path root = WQ5_SOURCE_DIR;
    // The same walk with the same exclusions as in LiteralsOf, so both scans cover the same files.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string top = fs::relative(it->path(), root).begin()->string();
        if (it->is_directory() && (top.starts_with(".") || top.starts_with("build") || top == "tests" ||
                                   top == "bench" || top == "fuzz")) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(it->path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string id;
        for (size_t at = text.find("\"Msg_"); at != std::string::npos; at = text.find("\"Msg_", at + 1))
            if (identifierAt(text, at, &id)) found.insert(id);
    }
    return found;
}

// Where the framework has no text for one of its resource identifiers (or is not there), the
// plug-in's own catalogue gives it: every identifier the plug-in shows has an English and a German
// text, so that no message is blank or an identifier.
TEST(Catalogues, EveryResourceIdentifierOfTheCodeHasAnEnglishAndAGermanText) {
    const std::set<std::string> identifiers = ResourceIdentifiers();
    // Guards against a scan that finds nothing, with which the loops below would pass.
    EXPECT_TRUE(identifiers.count("Msg_offline_005")) << "the scan finds the code";
    // German is checked too: the source text here is an identifier, so it cannot serve as the
    // German message itself.
    for (const char* catalogue : {"cadlink_en.ts", "de.ts"}) {
        const std::set<std::string> entries = SourcesOf(catalogue);
        for (const std::string& id : identifiers)
            EXPECT_TRUE(entries.count(id)) << "no text for " << id << " in " << catalogue;
    }
}

// The English texts of the part command's messages are the system's own.
TEST(Catalogues, ThePartCommandsEnglishTextsAreTheSystemsOwn) {
    std::ifstream in(fs::path(WQ5_TEST_CATALOGUES) / "cadlink_en.ts", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    qmpack::Catalogue c;
    std::string error;
    ASSERT_TRUE(qmpack::ReadCatalogue(text, &c, &error)) << error;
    std::map<std::string, std::u16string> english;
    // Should a source text occur twice, the later message wins.
    for (const qmpack::Message& m : c.messages)
        english[m.source] = m.translation;
    const std::pair<const char*, const char16_t*> cases[] = {
        {"Fehler beim Speichern der Datei: %1", u"Error saving file: %1"},
        {"Stop in DocBeforeCreate. Datei: %1", u"Stop in DocBeforeCreate. File: %1"},
        {"Stop in DocAfterCreate. Datei: %1", u"Stop in DocAfterCreate. File: %1"},
        {"Stop in DocBeforeSave. Datei: %1", u"Stop in DocBeforeSave. File: %1"},
        {"Stop in DocOnSave. Datei: %1", u"Stop in DocOnSave. File: %1"},
        {"Stop in DocAfterSave. Datei: %1", u"Stop in DocAfterSave. File: %1"},
    };
    for (const auto& [source, translation] : cases) {
        SCOPED_TRACE(source);
        // An ASSERT, because at() below would throw for a missing entry.
        ASSERT_TRUE(english.count(source));
        EXPECT_TRUE(english.at(source) == translation);
    }
}

} // namespace
