/*
 * Builds shell link files byte by byte and checks them at two levels: the parser on its own, then
 * the COM object that loads a link from disk and resolves its target. The parser tests turn
 * strings of bytes into an optional LinkData, which is empty when the bytes are refused. The
 * object tests share a fixture that maps drive D: to a temporary folder, writes the link there,
 * loads it through IPersistFile and reads the outcome through IShellLinkA. Loading comes before
 * resolving, and resolving before reading the path, because Resolve can replace the path that Load
 * found.
 */
#include "platform/com/activation.h"
#include "platform/com/objbase.h"
#include "platform/shell32/link_format.h"
#include "platform/shell32/shlobj.h"
#include "platform/win32/paths.h"
#include "tests/platform/shell32/link_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

namespace {

using namespace shell32test;
using platform::shell32::LinkData;
using platform::shell32::ParseLink;

// Views the string's bytes in place with their full length, so NUL bytes inside a link count as
// data.
std::optional<LinkData> Parse(const std::string& bytes) {
    return ParseLink(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Header, ID list, local LinkInfo and all five Unicode strings.
std::string FullLink() {
    // The flags announce the parts and have to match what is appended: 0x1 the ID list, 0x2
    // LinkInfo, 0x4 to 0x40 the five strings in this order, 0x80 that they are UTF-16. A part
    // without its flag, or out of order, would be read as something else.
    return LinkHeader(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80) + LinkIdList() +
           LinkInfo(1, "D:\\dir", "target.ini") + LinkString("Profile", true) +
           LinkString(".\\target.ini", true) + LinkString("D:\\dir", true) + LinkString("-x 1", true) +
           LinkString("D:\\icon.ico", true);
}

TEST(ShellLinkFormat, ReadsEveryPartOfAWellFormedLink) {
    auto link = Parse(FullLink());
    ASSERT_TRUE(link);
    // The base "D:\dir" has no trailing separator, so the parser has to add one before the suffix.
    EXPECT_EQ(link->localPath, "D:\\dir\\target.ini");
    EXPECT_FALSE(link->networkTarget);
    EXPECT_EQ(link->name, "Profile");
    EXPECT_EQ(link->relativePath, ".\\target.ini");
    EXPECT_EQ(link->workingDir, "D:\\dir");
    EXPECT_EQ(link->arguments, "-x 1");
    EXPECT_EQ(link->iconLocation, "D:\\icon.ico");
    // FullLink passes none of the next three values, so they are what LinkHeader itself writes
    // into the header.
    EXPECT_EQ(link->iconIndex, 3);
    EXPECT_EQ(link->fileSize, 1234u);
    EXPECT_EQ(link->hotKey, 0x0641);
}

const std::string kWideBase = "C:\\wide";
const std::string kWideSuffix = "w.txt";

// The local path comes from LinkInfo alone: the case with just a relative path leaves it empty,
// since finding that file needs the link's own folder. A share or a UNC base sets the network mark
// and gives no local path.
TEST(ShellLinkFormat, TargetForms) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string localPath;
        bool network;
    };
    // The first LinkInfo argument is 1 for a local volume and path and 2 for a share. "C:\" and
    // "x.txt" join without a second separator, and an empty suffix leaves "C:\a\b.txt" as it is,
    // with no separator added.
    const Case cases[] = {
        {"local base ending in a separator", LinkHeader(0x2) + LinkInfo(1, "C:\\", "x.txt"), "C:\\x.txt",
         false},
        {"local base without suffix", LinkHeader(0x2) + LinkInfo(1, "C:\\a\\b.txt", ""), "C:\\a\\b.txt",
         false},
        {"share only", LinkHeader(0x2) + LinkInfo(2, "", "x.txt"), "", true},
        {"local base that is a UNC path", LinkHeader(0x2) + LinkInfo(1, "\\\\srv\\share", "x.txt"), "", true},
        {"LinkInfo ignored by ForceNoLinkInfo", LinkHeader(0x2 | 0x100) + LinkInfo(1, "C:\\", "x.txt"), "",
         false},
        {"ANSI relative path only", LinkHeader(0x8) + LinkString("..\\t.ini", false), "", false},
        {"header alone", LinkHeader(0), "", false},
        {"UTF-16 texts of the longer LinkInfo win",
         LinkHeader(0x2) + LinkInfo(1, "C:\\ansi", "a.txt", &kWideBase, &kWideSuffix), "C:\\wide\\w.txt",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto link = Parse(c.bytes);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->localPath, c.localPath);
        EXPECT_EQ(link->networkTarget, c.network);
    }
}

// Each case damages one size, offset or terminator of an otherwise well-formed link, so a refusal
// points at that one check.
TEST(ShellLinkFormat, RefusesBytesThatDoNotHoldTogether) {
    // Overwrites as many bytes as it is given and keeps the length, so the offsets of all later
    // fields stay valid. A patch that contains a zero byte needs an explicit length, because a
    // plain literal would end there.
    auto patched = [](std::string bytes, size_t at, std::string with) {
        return bytes.replace(at, with.size(), with);
    };
    // The header takes 76 (0x4C) bytes, so LinkInfo starts at 76: its size at 76, its header size
    // at 80, the volume offset at 88, the local path offset at 92. With the short header of 0x1C
    // bytes the volume or share record begins at 76 + 0x1C.
    const std::string info = LinkHeader(0x2) + LinkInfo(1, "C:\\", "x.txt");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // For the ID list, 76 holds the size of the list and 78 the size of its first item. Most
    // patches change just the low byte of a field. In the longer LinkInfo form, offset 28 is no
    // longer the first record but the offset of the UTF-16 base path.
    const Case cases[] = {
        {"empty", ""},
        {"header size not 0x4C", patched(LinkHeader(0), 0, "\x4D")},
        {"wrong class id", patched(LinkHeader(0), 4, "\x02")},
        {"ID list longer than the file", patched(LinkHeader(0x1) + LinkIdList(), 76, "\xFF")},
        {"ID list item of size 1", patched(LinkHeader(0x1) + LinkIdList(), 78, std::string("\x01\x00", 2))},
        {"ID list item running past the list", patched(LinkHeader(0x1) + LinkIdList(), 78, "\x0A")},
        {"ID list without its terminal item", patched(LinkHeader(0x1) + LinkIdList(), 76, "\x08")},
        {"LinkInfo longer than the file", patched(info, 76, "\xFF\x7F")},
        {"LinkInfo smaller than its header", patched(info, 76, std::string("\x10\x00", 2))},
        {"LinkInfo header size between the two forms", patched(info, 80, "\x20")},
        {"volume offset inside the header", patched(info, 88, "\x04")},
        {"volume size below 16", patched(info, 76 + 0x1C, "\x0F")},
        {"volume size past the LinkInfo", patched(info, 76 + 0x1C, "\xF0")},
        {"local path offset past the LinkInfo", patched(info, 92, "\xF0")},
        {"suffix without its NUL", info.substr(0, info.size() - 1) + "?"},
        {"share record past the LinkInfo",
         patched(LinkHeader(0x2) + LinkInfo(2, "", "x"), 76 + 0x1C, "\xF0")},
        {"UTF-16 base path past the LinkInfo",
         patched(LinkHeader(0x2) + LinkInfo(1, "C:\\", "x", &kWideBase, &kWideSuffix), 76 + 28, "\xF0")},
        {"string longer than the file", LinkHeader(0x4 | 0x80) + LinkString("abc", true).substr(0, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Parse(c.bytes));
    }
    // Every cut of a link that uses all parts leaves a part unfinished.
    const std::string full = FullLink();
    // Runs from the empty file (n = 0) to one byte short, and leaves out the full length because
    // that link is valid.
    for (size_t n = 0; n < full.size(); ++n)
        ASSERT_FALSE(Parse(full.substr(0, n))) << "cut at " << n;
}

// Gives each test a fresh link object with both interfaces, on a D: drive backed by its own
// temporary folder.
class ShellLinkObject : public ::testing::Test {
protected:
    // COM has to be initialized before the object can be created. IPersistFile is queried from
    // that same object, so what file_ loads is what link_ resolves.
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        platform::win32::SetDriveRoot('D', dir_.path().string());
        ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link_)),
                  S_OK);
        ASSERT_EQ(link_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file_)), S_OK);
    }
    // The null checks matter because TearDown also runs when an assertion ends SetUp early. The
    // interfaces are released before CoUninitialize, and the D: mapping is cleared because it
    // would otherwise outlast the test.
    void TearDown() override {
        if (file_) file_->Release();
        if (link_) link_->Release();
        platform::win32::ClearDriveRoot('D');
        CoUninitialize();
    }
    // Writes over the same link file for each call. Its folder, D:\links, is the base for relative
    // paths, so ".\near.ini" means D:\links\near.ini.
    HRESULT LoadLink(const std::string& bytes) {
        dir_.write("links/app.lnk", bytes);
        return file_->Load(u"D:\\links\\app.lnk", 0);
    }
    // The buffer starts as "unset", so a GetPath that writes nothing can be told from one that
    // writes an empty string. The cch argument must not exceed MAX_PATH, the real size of the
    // buffer.
    std::string Path(HRESULT* hr = nullptr, int cch = MAX_PATH) {
        char buffer[MAX_PATH] = "unset";
        const HRESULT got = link_->GetPath(buffer, cch, nullptr, 0);
        if (hr) *hr = got;
        return buffer;
    }

    wq5test::TempDir dir_;
    IShellLinkA* link_ = nullptr;
    IPersistFile* file_ = nullptr;
};

// Resolve takes the LinkInfo target if it exists, then the relative path from the link's folder.
// If neither is found it answers S_FALSE and keeps the path it read.
TEST_F(ShellLinkObject, ResolvesToLocalTargets) {
    dir_.write("dir/target.ini", "x");
    dir_.write("links/near.ini", "x");
    struct Case {
        const char* what;
        std::string bytes;
        HRESULT resolve;
        std::string path;
    };
    // In the network case near.ini does exist beside the link, so E_FAIL shows that the refusal
    // comes before the relative path is tried.
    const Case cases[] = {
        {"existing LinkInfo target", LinkHeader(0x2) + LinkInfo(1, "D:\\dir", "target.ini"), S_OK,
         "D:\\dir\\target.ini"},
        {"missing target, relative path beside the link",
         LinkHeader(0x2 | 0x8) + LinkInfo(1, "D:\\gone", "target.ini") + LinkString(".\\near.ini", false),
         S_OK, "D:\\links\\near.ini"},
        {"relative path only", LinkHeader(0x8 | 0x80) + LinkString("..\\dir\\target.ini", true), S_OK,
         "D:\\dir\\target.ini"},
        {"missing target keeps the path it read", LinkHeader(0x2) + LinkInfo(1, "D:\\gone", "t.ini"), S_FALSE,
         "D:\\gone\\t.ini"},
        {"network target refused",
         LinkHeader(0x2 | 0x8) + LinkInfo(2, "", "near.ini") + LinkString("near.ini", false), E_FAIL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One object loads all the cases in turn, so the empty path of the last case also shows
        // that a load drops the path of the one before.
        ASSERT_EQ(LoadLink(c.bytes), S_OK);
        EXPECT_EQ(link_->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH | SLR_UPDATE), c.resolve);
        HRESULT hr = S_OK;
        EXPECT_EQ(Path(&hr), c.path);
        EXPECT_EQ(hr, c.path.empty() ? S_FALSE : S_OK);
    }
}

TEST_F(ShellLinkObject, GetPathFillsFindDataAndTruncates) {
    dir_.write("dir/target.ini", "x");
    // The file on disk holds one byte, while the link says 1234 bytes and attributes 0x21. The
    // checks below expect the link's values, so the find data comes from the link and not from the
    // disk.
    ASSERT_EQ(LoadLink(LinkHeader(0x2, 0x21) + LinkInfo(1, "D:\\dir", "target.ini")), S_OK);
    ASSERT_EQ(link_->Resolve(nullptr, SLR_NO_UI), S_OK);
    WIN32_FIND_DATAA data{};
    char buffer[MAX_PATH];
    ASSERT_EQ(link_->GetPath(buffer, MAX_PATH, &data, SLGP_UNCPRIORITY), S_OK);
    EXPECT_STREQ(data.cFileName, "target.ini");
    EXPECT_EQ(data.dwFileAttributes, 0x21u);
    EXPECT_EQ(data.nFileSizeLow, 1234u);
    // Four characters include the terminating NUL, which leaves three for the path: "D:\".
    EXPECT_EQ(Path(nullptr, 4), "D:\\");
    EXPECT_EQ(link_->GetPath(buffer, 0, nullptr, 0), E_INVALIDARG);
}

TEST_F(ShellLinkObject, LoadFailures) {
    EXPECT_EQ(file_->Load(u"D:\\links\\none.lnk", 0), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // The flag 0x4 promises a name, but the single byte that follows cannot even hold its two-byte
    // length.
    EXPECT_EQ(LoadLink(LinkHeader(0x4) + "\x05"), E_FAIL);
    // Nothing loaded: nothing to resolve.
    EXPECT_EQ(link_->Resolve(nullptr, SLR_NO_UI), E_FAIL);
    EXPECT_EQ(Path(), "");
}

} // namespace
